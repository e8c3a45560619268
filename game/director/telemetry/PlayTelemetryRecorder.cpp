#include "game/director/telemetry/PlayTelemetryRecorder.h"

#include <cmath>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/core/Character.h"
#include "game/characters/hero/Hero.h"
#include "game/director/flow/GameFlow.h"
#include "game/services/network/EventRecorder.h"
#include "game/world/level/LevelRuntime.h"

namespace
{
RederEngine::Vector2 ReadVector2(const Ref<BsonValue>& value)
{
    return EventRecorder::BsonToVector2(Cast<BsonObject>(value));
}

float SquaredDistance(RederEngine::Vector2 a, RederEngine::Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Camera samples hold their position under the member playback reads.
float SquaredCameraDistance(const Ref<BsonValue>& a, const Ref<BsonValue>& b)
{
    const RederEngine::Vector3 p = EventRecorder::BsonToVector3(Cast<BsonObject>(a->get_Item(Str(GameFlow::kPositionKey))));
    const RederEngine::Vector3 q = EventRecorder::BsonToVector3(Cast<BsonObject>(b->get_Item(Str(GameFlow::kPositionKey))));
    const float dz = p.z - q.z;
    return SquaredDistance({p.x, p.y}, {q.x, q.y}) + dz * dz;
}
} // namespace

Ref<PlayTelemetryRecorder> PlayTelemetryRecorder::Create(const Ref<LevelRuntime>& owner, const Ref<LevelAddress>& address, const Ref<EventRecorder>& log)
{
    Ref<PlayTelemetryRecorder> recorder = owner->get_gameObject()->AddComponent<PlayTelemetryRecorder>();
    recorder->owner = owner;
    recorder->finished = 0;
    recorder->log = log;
    recorder->address = address;
    recorder->lastValues = New<System::Collections::Generic::Dictionary<System::String, BsonValue>>();
    log->Start();
    recorder->Begin(static_cast<float>(RederEngine::Screen::get_width()), static_cast<float>(RederEngine::Screen::get_height()),
                    RederEngine::Time::get_unscaledTime());
    return recorder;
}

Ref<System::String> PlayTelemetryRecorder::ProductName()
{
    return RederEngine::Application::get_productName();
}

void PlayTelemetryRecorder::Begin(float screenWidth, float screenHeight, float now)
{
    // The screen is the pointer grid and comes first, since playback takes its first event at once
    // and leaves on a level event that comes before it has a level; both in the form it decodes.
    Ref<BsonObject> grid = New<BsonObject>();
    grid->set_Item(Str(GameFlow::kValueKey), EventRecorder::Vector2ToBson(screenWidth, screenHeight));
    log->RecordValue(Str(GameFlow::kGrid), grid);
    Ref<BsonObject> level = New<BsonObject>();
    if (address)
        level->set_Item(Str(GameFlow::kAddressKey), GameFlow::EncodeAddress(address));
    log->RecordValue(Str(GameFlow::kGoToLevel), level);
    if (RederEngine::Object::OperatorBool(owner))
    {
        characterListener = System::ActionOf<Character>::Bind(Ref<PlayTelemetryRecorder>(this), &PlayTelemetryRecorder::OnCharacterEvent);
        owner->add_CharacterEvent(characterListener);
    }
    lastSampleTime = now;
}

void PlayTelemetryRecorder::Update()
{
    if (finished != 0)
        return;
    TelemetryFrame frame;
    frame.deltaTime = RederEngine::Time::get_deltaTime();
    frame.now = RederEngine::Time::get_unscaledTime();
    Ref<Hero> hero = owner ? owner->get_Hero() : nullptr;
    Ref<RederEngine::Rigidbody2D> body = hero ? hero->get_BodyRigidbody() : nullptr;
    if (body)
    {
        const RederEngine::Vector3 position = body->get_transform()->get_position();
        frame.hasBody = true;
        frame.bodyPosition = {position.x, position.y};
        frame.bodyRotation = body->get_rotation();
    }
    if (Ref<CameraService> camera = CameraService::get_Instance())
    {
        frame.hasCamera = true;
        frame.camera = camera->get_LocalPosition();
    }
    const int32_t touchCount = RederEngine::Input::get_touchCount();
    for (int32_t i = 0; i < touchCount; ++i)
    {
        const RederEngine::Touch touch = RederEngine::Input::GetTouch(i);
        frame.touches.push_back({touch.get_fingerId(), touch.get_phase(), touch.get_position()});
    }
    frame.mouseDown = RederEngine::Input::GetMouseButtonDown(0);
    frame.mouseHeld = RederEngine::Input::GetMouseButton(0);
    frame.mouseUp = RederEngine::Input::GetMouseButtonUp(0);
    const RederEngine::Vector3 mouse = RederEngine::Input::get_mousePosition();
    frame.mousePosition = {mouse.x, mouse.y};
    Step(frame);
}

void PlayTelemetryRecorder::Step(const TelemetryFrame& frame)
{
    if (finished != 0)
        return;
    frameCount += 1;
    sampleTimer -= frame.deltaTime;
    sampleFrame = sampleTimer <= 0;
    if (sampleFrame)
    {
        const float elapsed = frame.now - lastSampleTime;
        // An interval of no time has no rate; the next sample measures again.
        if (elapsed > 0)
            Offer(kFrameRateKey, BsonValue::FromInt32(static_cast<int32_t>(std::nearbyint(frameCount / elapsed))), Filter::Differs);
        frameCount = 0;
        lastSampleTime = frame.now;
        sampleTimer = kSampleInterval;
        if (frame.hasBody)
        {
            Ref<BsonObject> sample = New<BsonObject>();
            sample->set_Item(Str("position"), EventRecorder::Vector2ToBson(frame.bodyPosition.x, frame.bodyPosition.y));
            sample->set_Item(Str("rotation"), BsonValue::FromFloat(frame.bodyRotation));
            Offer(kBodyKey, sample, Filter::MovedOrTurned);
        }
        if (frame.hasCamera)
        {
            Ref<BsonObject> sample = New<BsonObject>();
            sample->set_Item(Str(GameFlow::kPositionKey), EventRecorder::Vector3ToBson(frame.camera.x, frame.camera.y, frame.camera.z));
            Offer(GameFlow::kCamera, sample, Filter::Moved);
        }
    }
    for (const TelemetryFrame::Pointer& touch : frame.touches)
    {
        const bool always = touch.phase == 0 || touch.phase == 3 || touch.phase == 4;
        if (always || (touch.phase == 1 && sampleFrame))
            WritePointer(touch.id, touch.phase, touch.position);
    }
    if (frame.mouseDown)
        WritePointer(kMousePointerId, 0, frame.mousePosition);
    if (frame.mouseHeld)
        WritePointer(kMousePointerId, 1, frame.mousePosition);
    if (frame.mouseUp)
        WritePointer(kMousePointerId, 3, frame.mousePosition);
}

void PlayTelemetryRecorder::Offer(const char* key, const Ref<BsonValue>& value, Filter filter)
{
    Ref<System::String> name = Str(key);
    Ref<BsonValue> previous;
    lastValues->TryGetValue(name, previous);
    bool unchanged = false;
    if (previous)
    {
        switch (filter)
        {
        case Filter::Differs: unchanged = previous->get_AsInt32() == value->get_AsInt32(); break;
        case Filter::Moved: unchanged = SquaredCameraDistance(previous, value) < kMinSquaredMove; break;
        case Filter::MovedOrTurned:
        {
            const float moved = SquaredDistance(ReadVector2(previous->get_Item(Str("position"))), ReadVector2(value->get_Item(Str("position"))));
            const float turned = std::fabs(previous->get_Item(Str("rotation"))->get_AsFloat() - value->get_Item(Str("rotation"))->get_AsFloat());
            unchanged = moved < kMinSquaredMove && turned < kMinTurnDegrees;
            break;
        }
        }
    }
    totalCount += 1;
    if (unchanged)
        return;
    lastValues->set_Item(name, value);
    log->RecordValue(name, value);
    writtenCount += 1;
}

void PlayTelemetryRecorder::WritePointer(int32_t id, int32_t phase, RederEngine::Vector2 position)
{
    Ref<BsonObject> sample = New<BsonObject>();
    sample->set_Item(Str("id"), BsonValue::FromInt32(id));
    sample->set_Item(Str("phase"), BsonValue::FromInt32(phase));
    sample->set_Item(Str("position"), EventRecorder::Vector2ToBson(position.x, position.y));
    log->RecordValue(Str(kPointerKey), sample);
}

void PlayTelemetryRecorder::OnCharacterEvent(Ref<Character> character)
{
    const RederEngine::Vector3 position = character->get_Position();
    Ref<BsonObject> inner = New<BsonObject>();
    inner->set_Item(Str("position"), EventRecorder::Vector2ToBson(position.x, position.y));
    inner->set_Item(Str("velocity"), EventRecorder::Vector2ToBson(0, 0));
    Ref<BsonObject> event = New<BsonObject>();
    event->set_Item(Str("kind"), BsonValue::FromInt32(0));
    event->set_Item(Str("character"), inner);
    log->RecordValue(Str(kCharacterKey), event);
}

void PlayTelemetryRecorder::Finish()
{
    if (finished != 0)
        return;
    finished = 1;
    if (RederEngine::Object::OperatorBool(owner) && characterListener)
        owner->remove_CharacterEvent(characterListener);
    characterListener = nullptr;
    owner = nullptr;
    log->Stop();
    RederEngine::Debug::Log(Str(("PlayTelemetryRecorder: " + std::to_string(totalCount) + " values offered, " + std::to_string(writtenCount) + " written").c_str()));
}

REDER_CLASS_BEGIN(PlayTelemetryRecorder, "", "PlayTelemetryRecorder")
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_FIELD_ACCESS(finished, kFieldPrivate);
    REDER_FIELD_ACCESS(log, kFieldPrivate);
    REDER_FIELD_ACCESS(address, kFieldPrivate);
    REDER_FIELD_ACCESS(sampleTimer, kFieldPrivate);
    REDER_FIELD_ACCESS(sampleFrame, kFieldPrivate);
    REDER_FIELD_ACCESS(frameCount, kFieldPrivate);
    REDER_FIELD_ACCESS(lastSampleTime, kFieldPrivate);
    REDER_FIELD_ACCESS(lastValues, kFieldPrivate);
    REDER_FIELD_ACCESS(totalCount, kFieldPrivate);
    REDER_FIELD_ACCESS(writtenCount, kFieldPrivate);
    REDER_FIELD_ACCESS(characterListener, kFieldPrivate);
    REDER_METHOD(Create);
    REDER_METHOD(ProductName);
    REDER_METHOD(Update);
    REDER_METHOD(Finish);
    REDER_METHOD(OnCharacterEvent);
REDER_CLASS_END()
