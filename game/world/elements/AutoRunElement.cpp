#include "game/world/elements/AutoRunElement.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/hero/Hero.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "game/characters/core/Character.h"
#include "game/world/touch/HeroTouchControl.h"

namespace
{
// The engine's approximate comparison with 0: within eight of the smallest float.
bool ApproximatelyZero(float value) { return std::fabs(value) < 8.0f * std::numeric_limits<float>::denorm_min(); }
} // namespace

void AutoRunElement::ctor()
{
    idleDelay = 3.0f;
    markerScale = 1.0f;
    speed = 5.0f;
    speedFactor = 1.0f;
}

void AutoRunElement::Begin(Ref<LevelRuntime> runtime)
{
    level = runtime;
    CreateMarker(runtime->get_ContentRoot());
    if (Ref<Hero> hero = get_Hero(); RederEngine::Object::OperatorBool(hero))
    {
        hero->recordValue = heroValue;
        hero->get_Character()->walkSpeed = speed;
    }
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<MushroomGrowTarget> mode = RederEngine::Object::OperatorBool(director) ? As<MushroomGrowTarget>(director->get_ModeComponent()) : nullptr;
    if (RederEngine::Object::OperatorBool(mode) && !mode->GestureListenerPresent())
        mode->gestureListener = Ref<System::Object>(this);
    ForgetTouches();
    active = true;
}

Ref<System::Object> AutoRunElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
        case 0:
            active = false;
            ForgetTouches();
            break;
        case 1:
            active = true;
            break;
        case 2:
            finished = true;
            HeroStep(0.0f);
            speedFactor = Unbox<float>(value);
            ScrollCamera(true);
            break;
        default:
            break;
    }
    return Box(int32_t{0});
}

bool AutoRunElement::OnTouch(WalkArgs event)
{
    if (!active || event.kind != kMoveCommand)
        return false;
    // A move command's point is its own (x, y); its world point is undefined.
    const float x = event.point.x;
    if (std::isnan(x))
        return true;
    if (!ApproximatelyZero(x))
        lastTouchTime = RederEngine::Time::get_time();
    return true;
}

void AutoRunElement::Update()
{
    if (finished)
        ScrollCamera(false);
    else if (RederEngine::Time::get_time() > lastTouchTime + idleDelay)
        HeroStep(1.0f);
}

Ref<Hero> AutoRunElement::get_Hero() { return level->get_Hero(); }

void AutoRunElement::HeroStep(float x)
{
    WalkArgs command{};
    command.kind = kMoveCommand;
    command.point = {x, 0.0f};
    command.linkIndex = 1;
    get_Hero()->HandleCommand(command);
}

void AutoRunElement::ScrollCamera(bool adjust)
{
    if (Ref<RederEngine::Behaviour> follower = level->get_CameraFollower(); RederEngine::Object::OperatorBool(follower))
        follower->set_enabled(false);
    Ref<CameraService> service = CameraService::get_Instance();
    RederEngine::Vector3 position = service->get_LocalPosition();
    position.x += RederEngine::Time::get_deltaTime() * speed * speedFactor;
    if (adjust)
        position.z = service->AspectCorrectDepth(position.z);
    service->set_LocalPosition(position);
}

void AutoRunElement::PlaceAt(Ref<RederEngine::Transform> target)
{
    target->set_position(GetWorldPoint(nullptr));
    target->set_localScale({markerScale, markerScale, markerScale});
}

Ref<RederEngine::Transform> AutoRunElement::CreateMarker(Ref<RederEngine::Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(markerPrefab))
        return nullptr;
    marker = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(markerPrefab, parent, false));
    Ref<RederEngine::Transform> placed = marker->get_transform();
    placed->set_localPosition(get_LocalPoint());
    placed->set_localScale({markerScale, markerScale, markerScale});
    return placed;
}

REDER_CLASS_BEGIN(AutoRunElement, "", "AutoRunElement")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(idleDelay);
    REDER_FIELD(markerPrefab);
    REDER_FIELD_ACCESS(marker, kFieldPrivate);
    REDER_FIELD(runSpeedValue);
    REDER_FIELD(markerScale);
    REDER_FIELD(speed);
    REDER_FIELD(heroValue);
    REDER_FIELD_ACCESS(lastTouchTime, kFieldPrivate);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_FIELD_ACCESS(active, kFieldPrivate);
    REDER_FIELD_ACCESS(finished, kFieldPrivate);
    REDER_FIELD_ACCESS(speedFactor, kFieldPrivate);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Begin);
    REDER_METHOD(OnInput);
    REDER_METHOD(OnTouch);
    REDER_METHOD(AllowWalk);
    REDER_METHOD(ConfirmGrow);
    REDER_METHOD(PreviewGrow);
    REDER_METHOD(BeginTouch);
    REDER_METHOD(EndTouch);
    REDER_METHOD(UpdateSwipe);
    REDER_IMPLEMENTS(GestureListener);
    REDER_METHOD(Update);
    REDER_METHOD(get_Hero);
    REDER_METHOD(get_RunSpeedValue);
    REDER_METHOD(set_RunSpeedValue);
    REDER_METHOD(PlaceAt);
    REDER_METHOD(CreateMarker);
REDER_CLASS_END()
