#include "game/director/flow/GameFlow.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/services/network/EventRecorder.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/camera/CameraAttachment.h"
#include "game/world/camera/CameraService.h"
#include "game/world/level/ModeComponent.h"

namespace
{
constexpr const char* kFlowWorldKey = "world";
constexpr const char* kFlowLevelKey = "level";
constexpr const char* kFlowMapKey = "map";
constexpr const char* kFlowSubMapKey = "subMap";
constexpr const char* kFlowAngleKey = "angle";
constexpr const char* kFlowIndexKey = "index";
constexpr const char* kFlowPoseKey = "pose";
constexpr const char* kFlowIdKey = "id";
constexpr const char* kFlowKindKey = "kind";
constexpr const char* kFlowFromKey = "from";
constexpr const char* kFlowToKey = "to";

Ref<BsonValue> FlowMember(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonValue> member = document->get_Item(Str(key));
    if (!member)
        ThrowNew<System::NullReferenceException>(System::String::Concat(Str("A playback event lacks its member "), Str(key)));
    return member;
}

// A copy of the game's replay marker; the engine's instantiation error when the game has none.
Ref<RederEngine::Object> MakeFlowMarker(int32_t)
{
    return AssetRegistry::Spawn(AssetRegistry::kReplayMarkerSlot);
}
} // namespace

void GameFlow::Initialise(const Ref<EventRecording>& recording)
{
    viewTransform = get_transform();
    attachment = get_gameObject()->AddComponent<CameraAttachment>();
    attachment->Attach(1.0f);
    markers = New<System::Collections::Generic::Dictionary<int32_t, RederEngine::GameObject>>();
    markerPool = New<KeyedRecycler>(RecyclerFactory::FromLambda([](int32_t key) { return MakeFlowMarker(key); }));
    hasMarkers = false;
    Ref<GameFlow> self = this;
    cursor = New<EventReplayer>(recording, System::ActionOf<RecordedEvent>::FromLambda([self](Ref<RecordedEvent> event) { self->OnEvent(event); }),
                                RecorderClock::FromLambda([] { return RederEngine::Time::get_time(); }), System::Action::FromLambda([self] { self->OnEnd(); }));
    if (recording->get_Count() > 0)
        cursor->DeliverNext();
    cursor->firstIndex = cursor->nextIndex;
    // The first event may already have ended the playback.
    if (Ref<GameFlow>(this))
        set_enabled(false);
}

void GameFlow::StartOn(Ref<LevelRuntime> started)
{
    if (Ref<RederEngine::Behaviour> follower = started->get_CameraFollower())
        follower->set_enabled(false);
    level = started;
    set_enabled(true);
    CameraService::get_Instance()->set_enabled(false);
    if (onLevel.Get() != nullptr)
        onLevel->Invoke(started);
}

void GameFlow::OnEvent(Ref<RecordedEvent> event)
{
    const std::string name = event->get_Name()->ToUtf8();
    if (!level && name == kGoToLevel)
    {
        RederEngine::Object::Destroy(get_gameObject());
        return;
    }
    Ref<BsonValue> data = event->get_Data();
    if (name == kHeroPose)
        ApplyPose(Cast<BsonObject>(data), level->heroBody);
    else if (name == kObjectPose)
        ApplyPose(Cast<BsonObject>(FlowMember(data, kFlowPoseKey)), (*level->ObjectList)[FlowMember(data, kFlowIndexKey)->get_AsInt32()]);
    else if (name == kMarker)
    {
        const int32_t id = FlowMember(data, kFlowIdKey)->get_AsInt32();
        const int32_t kind = FlowMember(data, kFlowKindKey)->get_AsInt32();
        const RederEngine::Vector2 at = EventRecorder::BsonToVector2(Cast<BsonObject>(FlowMember(data, GameFlow::kPositionKey)));
        if (kind == 0)
            AddMarker(id, at.x, at.y);
        else if (kind == 1 || kind == 2)
            MoveMarker(id, at.x, at.y);
        else if (kind == 3 || kind == 4)
            RemoveMarker(id);
    }
    else if (name == kCamera)
    {
        const RederEngine::Vector3 at = EventRecorder::BsonToVector3(Cast<BsonObject>(FlowMember(data, GameFlow::kPositionKey)));
        Ref<CameraService> camera = CameraService::get_Instance();
        camera->SetPosition(at, {0.0f, 0.0f, 0.0f});
        camera->SetLocalPosition(at.x, at.y, at.z);
        camera->Refresh();
    }
    else if (name == kGoToLevel)
    {
        Ref<GameFlow> self = this;
        GameDirector::get_Instance()->GoTo(DecodeAddress(Cast<BsonObject>(FlowMember(data, GameFlow::kAddressKey))), 3, true, nullptr,
                                           System::ActionOf<LevelRuntime>::FromLambda([self](Ref<LevelRuntime> runtime) { self->StartOn(runtime); }));
    }
    else if (name == kGesture)
    {
        const RederEngine::Vector2 from = EventRecorder::BsonToVector2(Cast<BsonObject>(FlowMember(data, kFlowFromKey)));
        const RederEngine::Vector2 to = EventRecorder::BsonToVector2(Cast<BsonObject>(FlowMember(data, kFlowToKey)));
        GameDirector::get_Instance()->get_ModeComponent()->ReplayGesture(level->gestureTargets, FlowMember(data, kFlowIdKey)->get_AsInt32(), from,
                                                                          {to.x - from.x, to.y - from.y});
    }
    else if (name == kValue)
        playbackValue = FlowMember(data, GameFlow::kValueKey)->get_AsInt32();
    else if (name == kGrid)
    {
        const RederEngine::Vector2 size = EventRecorder::BsonToVector2(Cast<BsonObject>(FlowMember(data, GameFlow::kValueKey)));
        gridWidth = size.x;
        gridHeight = size.y;
    }
}

void GameFlow::Update()
{
    cursor->Update();
    RederEngine::Time::set_timeScale(1.0f);
}

Ref<BsonObject> GameFlow::EncodeAddress(const Ref<LevelAddress>& address)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->Add(Str(kFlowWorldKey), BsonValue::FromInt32(address->world));
    document->Add(Str(kFlowLevelKey), BsonValue::FromInt32(address->level));
    document->Add(Str(kFlowMapKey), BsonValue::FromInt32(address->map));
    document->Add(Str(kFlowSubMapKey), BsonValue::FromInt32(address->subMap));
    return document;
}

Ref<LevelAddress> GameFlow::DecodeAddress(const Ref<BsonObject>& document)
{
    Ref<LevelAddress> address = New<LevelAddress>(FlowMember(document, kFlowWorldKey)->get_AsInt32(), FlowMember(document, kFlowLevelKey)->get_AsInt32(),
                                                  FlowMember(document, kFlowMapKey)->get_AsInt32());
    address->subMap = FlowMember(document, kFlowSubMapKey)->get_AsInt32();
    return address;
}

void GameFlow::PlacePose(const Ref<RederEngine::Rigidbody2D>& body, float angle, float x, float y)
{
    body->set_simulated(false);
    body->get_transform()->set_position({x, y, 0.0f});
    body->get_transform()->set_rotation(GameUtils::RotationZ(angle * 0.017453292f));
}

void GameFlow::ApplyPose(const Ref<BsonObject>& pose, const Ref<RederEngine::Rigidbody2D>& body)
{
    const RederEngine::Vector2 at = EventRecorder::BsonToVector2(Cast<BsonObject>(FlowMember(pose, GameFlow::kPositionKey)));
    PlacePose(body, FlowMember(pose, kFlowAngleKey)->get_AsFloat(), at.x, at.y);
}

void GameFlow::AddMarker(int32_t id, float x, float y)
{
    if (markers->ContainsKey(id))
        return;
    if (id != kCursorMarker)
        hasMarkers = true;
    else if (hasMarkers)
        return;
    Ref<RederEngine::GameObject> marker = Cast<RederEngine::GameObject>(markerPool->Take(kMarkerPoolKey));
    markers->Add(id, marker);
    marker->get_transform()->SetParent(viewTransform, true);
    marker->get_transform()->set_localPosition(GridPosition(x, y));
}

void GameFlow::MoveMarker(int32_t id, float x, float y)
{
    Ref<RederEngine::GameObject> marker;
    if (!markers->TryGetValue(id, marker))
        return;
    if (id == kCursorMarker && hasMarkers)
    {
        RemoveMarker(id);
        return;
    }
    marker->get_transform()->set_localPosition(GridPosition(x, y));
}

void GameFlow::RemoveMarker(int32_t id)
{
    Ref<RederEngine::GameObject> marker;
    if (!markers->TryGetValue(id, marker))
        return;
    markers->Remove(id);
    markerPool->Return(kMarkerPoolKey, kMarkerPoolMax, marker);
}

RederEngine::Vector3 GameFlow::GridPosition(float x, float y)
{
    const RederEngine::Vector2 view = attachment->fittedSize;
    return {(x - gridWidth * 0.5f) / gridHeight * view.y + view.x * 0.5f, (y - gridHeight * 0.5f) / gridHeight * view.y + view.y * 0.5f, 0.0f};
}

REDER_CLASS_BEGIN(GameFlow, "", "GameFlow")
    REDER_FIELD(level);
    REDER_FIELD(cursor);
    REDER_FIELD(viewTransform);
    REDER_FIELD(gridWidth);
    REDER_FIELD(gridHeight);
    REDER_FIELD(markers);
    REDER_FIELD(markerPool);
    REDER_FIELD(attachment);
    REDER_FIELD(playbackValue);
    REDER_FIELD(hasMarkers);
    REDER_FIELD(onLevel);
    REDER_METHOD(Initialise);
    REDER_METHOD(StartOn);
    REDER_METHOD(OnEvent);
    REDER_METHOD(Update);
    REDER_METHOD(get_Duration);
    REDER_METHOD(get_Elapsed);
    REDER_METHOD(Seek);
    REDER_METHOD(OnEnd);
    REDER_METHOD(EncodeAddress);
    REDER_METHOD(DecodeAddress);
    REDER_METHOD(PlacePose);
    REDER_METHOD(ApplyPose);
    REDER_METHOD(MakeVector3);
    REDER_METHOD(MakeVector2);
    REDER_METHOD(PassVector3);
    REDER_METHOD(IsCursorMarker);
    REDER_METHOD(AddMarker);
    REDER_METHOD(MoveMarker);
    REDER_METHOD(RemoveMarker);
    REDER_METHOD(GridPosition);
REDER_CLASS_END()
