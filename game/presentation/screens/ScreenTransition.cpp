#include "game/presentation/screens/ScreenTransition.h"
#include "game/session/progress/ResumeStore.h"

#include <algorithm>
#include <utility>

#include "api/animation/Animation.h"
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/framework/data/BsonCodec.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/TransitionCover.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/camera/CameraService.h"
#include "game/world/level/LevelRuntime.h"

Ref<ScreenTransitionRequest> ScreenTransitionRequest::Make(const Ref<System::FuncOf<int32_t, bool>>& test)
{
    Ref<ScreenTransitionRequest> request = New<ScreenTransitionRequest>();
    request->isReady = test;
    return request;
}

bool ScreenTransition::Begin(const Ref<System::Action>& action, const Ref<ScreenTransitionRequest>& given, int32_t style)
{
    if (state != kIdle)
        return false;
    request = given ? given : ScreenTransitionRequest::Make(System::FuncOf<int32_t, bool>::FromLambda(&ScreenTransition::AlwaysReady));
    state = kCovering;
    deadline = RederEngine::Time::get_unscaledTime() + coverTime;
    set_enabled(true);
    TimeScaleControl::Request(kTimeScaleSlot, 1, 1.0f);
    styleIndex = style;
    ShowOverlay(true);
    if (animator && !animator->get_enabled())
        animator->set_enabled(true);
    // An index outside the styles raises before the action is kept.
    if (styles)
        PlayStyle((*styles)[style]);
    pendingAction = action;
    return true;
}

void ScreenTransition::RunWhenIdle(const Ref<System::Action>& callback)
{
    if (state != kIdle)
        queued->Add(callback);
    else if (callback)
        callback->Invoke();
}

void ScreenTransition::Awake()
{
    set_Instance(this);
    ShowOverlay(false);
    set_enabled(false);
    if (RederEngine::Object::OperatorBool(cover))
        cover->EnsureBuilt();
    queued = New<System::Collections::Generic::List<System::Action>>();
    for (int32_t i = 0; styles && i < styles->get_Length(); ++i)
        (*styles)[i]->stateHash = RederEngine::Animator::StringToHash((*styles)[i]->stateName);
}

void ScreenTransition::Update()
{
    switch (state)
    {
    case kIdle:
        set_enabled(false);
        break;
    case kCovering:
        StepCovering();
        break;
    case kWaiting:
        StepWaiting();
        break;
    case kSettling:
        StepSettling();
        break;
    case kUncovering:
        StepUncovering();
        break;
    default:
        break;
    }
}

void ScreenTransition::StepCovering()
{
    if (RederEngine::Time::get_unscaledTime() < deadline)
        return;
    // The overlay freezes on its covered frame while the action and the wait run.
    if (animator)
        animator->set_enabled(false);
    TimeScaleControl::Request(kTimeScaleSlot, 1, 0.0f);
    frames = 0;
    state = kWaiting;
    if (!StaticsOf<ScreenTransition>().coveredOnce)
    {
        StaticsOf<ScreenTransition>().coveredOnce = true;
        StaticsOf<GameDirector>().FirstCoverDone = true;
    }
}

void ScreenTransition::StepWaiting()
{
    if (!request->isReady->Invoke(frames))
    {
        ++frames;
        return;
    }
    frames = 0;
    request = nullptr;
    Ref<System::Action> action = pendingAction;
    pendingAction = nullptr;
    state = kSettling;
    if (action)
        action->Invoke();
}

void ScreenTransition::StepSettling()
{
    if (frames > kSettleFrames)
    {
        TimeScaleControl::Request(kTimeScaleSlot, 0, TimeScaleControl::kNeutralScale);
        deadline = RederEngine::Time::get_unscaledTime() + totalTime - coverTime;
        state = kUncovering;
        if (animator)
            animator->set_enabled(true);
        if (styles)
            PostSound((*styles)[styleIndex]->uncoverSound);
    }
    ++frames;
}

void ScreenTransition::StepUncovering()
{
    if (RederEngine::Time::get_unscaledTime() < deadline)
        return;
    set_enabled(false);
    state = kIdle;
    ShowOverlay(false);
    // Taken first: a callback may queue another or begin a new transition.
    Ref<System::Collections::Generic::List<System::Action>> callbacks = queued;
    queued = New<System::Collections::Generic::List<System::Action>>();
    for (int32_t i = 0; i < callbacks->get_Count(); ++i)
        if (Ref<System::Action> callback = callbacks->get_Item(i))
            callback->Invoke();
}

void ScreenTransition::PlayStyle(const Ref<TransitionStyle>& style)
{
    if (animator)
        animator->Play(style->stateHash, -1, 0.0f);
    PostSound(style->coverSound);
}

void ScreenTransition::ShowOverlay(bool shown)
{
    if (animator)
        animator->get_gameObject()->SetActive(shown);
    // A cover on the overlay's own object stays: switching it off would stop the overlay too.
    if (RederEngine::Object::OperatorBool(cover) && cover->get_gameObject() != get_gameObject())
        cover->get_gameObject()->SetActive(shown);
}

void ScreenTransition::PostSound(int32_t sound)
{
    AkSoundEngine::PostEvent(static_cast<uint32_t>(sound), get_gameObject());
}

Ref<ScreenTransition> ScreenTransition::Attach(const Ref<RederEngine::GameObject>& owner)
{
    return owner->AddComponent<ScreenTransition>();
}

void ScreenTransition::Cover()
{
    // A running transition covers the screen already; its own readiness test ends it.
    if (get_IsBusy())
        return;
    Ref<ScreenTransition> self = this;
    coverHeld = true;
    Begin(nullptr, ScreenTransitionRequest::Make(System::FuncOf<int32_t, bool>::FromLambda([self](int32_t) { return !self->coverHeld; })), 0);
}

void ScreenTransition::Hide()
{
    coverHeld = false;
    TimeScaleControl::Request(TimeScaleSlots::kMenuPause, 0, TimeScaleControl::kNeutralScale);
}

void ScreenTransition::Cancel()
{
    pendingAction = nullptr;
    coverHeld = false;
}

void ScreenTransition::GoTo(Ref<LevelAddress> address, bool, int32_t kind, int32_t checkpoint, Ref<System::Action> handler, bool)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    // The run that kinds 5, 6, 8 and 9 carry on starts at the top frame's checkpoint.
    if (Ref<MapFrame> frame = director->get_LevelFlow()->get_MapStack(); frame && checkpoint >= 0)
        frame->checkpointIndex = checkpoint;
    director->GoTo(address, kind, false, nullptr, System::ActionOf<LevelRuntime>::FromLambda([handler](Ref<LevelRuntime> level) {
                       // A refused change hands over no level: the handler waits for a real arrival.
                       if (level && handler)
                           handler->Invoke();
                   }));
}

void ScreenTransition::Restart(int32_t kind, int32_t index)
{
    GoTo(GameDirector::get_Instance()->get_CurrentAddress(), false, kind, index, nullptr, false);
}

void ScreenTransition::Continue(int32_t, Ref<System::Action> action)
{
    if (action)
        action->Invoke();
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<MapMenu> root = director ? director->screenRoot : nullptr;
    if (!RederEngine::Object::OperatorBool(root))
    {
        RederEngine::Debug::LogError(Str("The level's end has no screen root to continue on."));
        return;
    }
    root->Continue();
}

void ScreenTransition::ShowResults(Ref<LevelAddress>, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t value)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<MapMenu> root = director ? director->screenRoot : nullptr;
    if (!RederEngine::Object::OperatorBool(root))
    {
        RederEngine::Debug::LogError(Str("The level's results have no screen root to show on."));
        return;
    }
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    if (RederEngine::Object::OperatorBool(level) && RederEngine::Object::OperatorBool(level->get_Hero()))
    {
        const RederEngine::Vector3 hero = level->get_Hero()->get_transform()->get_position();
        CameraService::get_Instance()->set_LocalPosition({hero.x + MapMenu::kListCameraX, hero.y + MapMenu::kListCameraY, MapMenu::kListCameraZ});
    }
    // A first completion (2) or a repeated one (1): either way the way back returns from a level.
    root->ShowResults(results, value);
}

void ScreenTransition::Focus(float x, float y, float)
{
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->SetTarget(nullptr);
    camera->set_LocalPosition({x, y, camera->get_LocalPosition().z});
}

void ScreenTransition::OnFirstLevelOpened(bool opened)
{
    if (opened)
        GameDirector::get_Instance()->ReturnToMainMap(2, true);
}

void ScreenTransition::ResumeSwitch(bool on)
{
    resumeSwitch = on;
}

bool LoadingIndicator::ShowScreen(Ref<System::Action> handler, Ref<System::Object> continuation)
{
    Ref<LoadingIndicator> indicator = StaticsOf<LoadingIndicator>().instance;
    if (!RederEngine::Object::OperatorBool(indicator))
    {
        RederEngine::Debug::LogWarning(Str("There is no loading indicator to show a screen on."));
        return false;
    }
    if (indicator->showing)
        return false;
    indicator->continuation = continuation;
    indicator->endTime = RederEngine::Time::get_unscaledTime() + indicator->displayDuration;
    indicator->set_enabled(true);
    TimeScaleControl::Request(kTimeScaleSlot, 1, 1.0f);
    indicator->get_gameObject()->SetActive(true);
    if (indicator->screens && indicator->screens->get_Length() > 0 && RederEngine::Object::OperatorBool((*indicator->screens)[0]))
        (*indicator->screens)[0]->SetActive(true);
    indicator->endHandler = handler;
    indicator->showing = true;
    return true;
}

void LoadingIndicator::Update()
{
    if (!showing || RederEngine::Time::get_unscaledTime() < endTime)
        return;
    showing = false;
    continuation = nullptr;
    TimeScaleControl::Request(kTimeScaleSlot, 0, TimeScaleControl::kNeutralScale);
    get_gameObject()->SetActive(false);
    Ref<System::Action> handler = std::exchange(endHandler, nullptr);
    if (handler)
        handler->Invoke();
}

void Notice::Show(Ref<System::String> title, Ref<System::Array<System::String>>, Ref<System::ActionOf<int32_t>> handler, bool)
{
    Ref<Notice> shared = StaticsOf<Notice>().instance;
    if (!RederEngine::Object::OperatorBool(shared))
    {
        RederEngine::Debug::LogError(Str(("There is no notice controller to show \"" + (title ? title->ToUtf8() : std::string()) + "\" on.").c_str()));
        return;
    }
    shared->lastTitle = title;
    shared->lastHandler = handler;
    ++shared->shownCount;
}

void ElementSingleton::Ensure()
{
    if (RederEngine::Object::OperatorBool(get_Instance()))
        return;
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kObjectName));
    RederEngine::Object::DontDestroyOnLoad(object);
    StaticsOf<ElementSingleton>().instance = object->AddComponent<ElementSingleton>();
}

Ref<ResumeStore> ResumeStore::Load(const Ref<System::String>& location, const Ref<System::ActionOf<ResumeStore>>& loaded, bool useFiles, bool readOnly)
{
    Ref<ResumeStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<ResumeStore>();
    store->deviceKey = DeviceKey();
    store->Open(location, useFiles, !readOnly, 1, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, loaded](int32_t) {
        store->PurgeOld(System::DateTime::get_UtcNow());
        if (loaded)
            loaded->Invoke(store);
    }));
    return store;
}

Ref<System::String> ResumeStore::DeviceKey()
{
    try
    {
        return StoredDeviceKey();
    }
    catch (const ThrownException&)
    {
        // Without a writable folder the key lasts for this run only; play goes on.
        RederEngine::Debug::LogError(Str("The device key could not be kept in the persistent data folder; this run uses a new one."));
        return System::Guid::NewGuid().ToString();
    }
}

Ref<System::String> ResumeStore::StoredDeviceKey()
{
    Ref<System::String> folder = RederEngine::Application::get_persistentDataPath();
    Ref<System::String> path = System::IO::Path::Combine(folder, Str(kDeviceKeyFile));
    System::Guid key;
    if (System::IO::File::Exists(path))
    {
        Ref<System::Array<uint8_t>> bytes = System::IO::File::ReadAllBytes(path);
        if (System::Guid::TryParse(System::String::FromUtf8(reinterpret_cast<const char*>(bytes->Data()), bytes->get_Length()), key))
            return key.ToString();
    }
    key = System::Guid::NewGuid();
    const std::string text = key.ToString()->ToUtf8();
    Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->begin());
    System::IO::Directory::CreateDirectory(folder);
    // Written beside and moved over, so a cut write never leaves half a key.
    Ref<System::String> temporary = System::String::Concat(path, Str(".tmp"));
    System::IO::File::WriteAllBytes(temporary, bytes);
    System::IO::File::Move(temporary, path, true);
    return key.ToString();
}

void ResumeStore::Save(const Ref<MapFrame>& payload, const Ref<LevelAddress>& address)
{
    Ref<ResumePoint> point = New<ResumePoint>();
    point->frame = payload;
    point->address = address;
    Set(deviceKey, point);
}

namespace
{
// Null when the key is missing, so absent fields read as their defaults.
Ref<BsonValue> ResumeField(const Ref<BsonValue>& document, const char* key)
{
    Ref<System::String> name = Str(key);
    return document->ContainsKey(name) ? document->get_Item(name) : nullptr;
}

Ref<BsonObject> ResumeAddressToBson(const Ref<LevelAddress>& address)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("world"), BsonValue::FromInt32(address->world));
    document->set_Item(Str("level"), BsonValue::FromInt32(address->level));
    document->set_Item(Str("map"), BsonValue::FromInt32(address->map));
    document->set_Item(Str("subMap"), BsonValue::FromInt32(address->subMap));
    return document;
}

int32_t ResumeReadInt(const Ref<BsonValue>& document, const char* key, int32_t fallback)
{
    Ref<BsonValue> value = ResumeField(document, key);
    if (!value)
        return fallback;
    const BsonValueKind kind = value->get_Kind();
    return kind == BsonValueKind::Int32 || kind == BsonValueKind::Int64 || kind == BsonValueKind::Double ? value->get_AsInt32() : fallback;
}

float ResumeReadFloat(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonValue> value = ResumeField(document, key);
    return value ? value->get_AsFloat() : 0.0f;
}

bool ResumeReadBool(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonValue> value = ResumeField(document, key);
    return value && value->get_Kind() == BsonValueKind::Boolean && value->get_AsBool();
}

Ref<BsonObject> ResumeObject(const Ref<BsonValue>& document, const char* key)
{
    return As<BsonObject>(ResumeField(document, key));
}

Ref<LevelAddress> ResumeAddressFromBson(const Ref<BsonObject>& document)
{
    if (!document)
        return nullptr;
    Ref<LevelAddress> address = New<LevelAddress>(ResumeReadInt(document, "world", -1), ResumeReadInt(document, "level", -1), ResumeReadInt(document, "map", -1));
    address->subMap = ResumeReadInt(document, "subMap", -1);
    return address;
}

Ref<BsonArray> ResumeVectorToBson(RederEngine::Vector2 v)
{
    Ref<BsonArray> array = New<BsonArray>();
    array->Add(BsonValue::FromFloat(v.x));
    array->Add(BsonValue::FromFloat(v.y));
    return array;
}

RederEngine::Vector2 ResumeVectorFromBson(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonArray> array = As<BsonArray>(ResumeField(document, key));
    if (!array || array->get_Count() != 2)
        return RederEngine::Vector2{0.0f, 0.0f};
    return RederEngine::Vector2{array->get_Item(0)->get_AsFloat(), array->get_Item(1)->get_AsFloat()};
}

Ref<BsonObject> ResumeRunToBson(const Ref<LevelRunState>& run)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("runValue"), BsonValue::FromInt32(run->runValue));
    document->set_Item(Str("field1"), BsonValue::FromInt32(run->tallyA));
    document->set_Item(Str("ownCount"), BsonValue::FromInt32(run->ownCount));
    document->set_Item(Str("field3"), BsonValue::FromInt32(run->tallyB));
    document->set_Item(Str("returned"), New<BsonValue>(run->returned));
    document->set_Item(Str("field7"), BsonValue::FromInt32(run->tallyC));
    document->set_Item(Str("flagged"), New<BsonValue>(run->flagged));
    Ref<BsonArray> slots = New<BsonArray>();
    for (int32_t i = 0; run->collectedSlots && i < run->collectedSlots->get_Count(); ++i)
        slots->Add(BsonValue::FromInt32(run->collectedSlots->get_Item(i)));
    document->set_Item(Str("slots"), slots);
    Ref<BsonArray> children = New<BsonArray>();
    if (run->children)
        for (const auto& pair : *run->children)
        {
            Ref<BsonObject> child = ResumeRunToBson(pair.value);
            child->set_Item(Str("index"), BsonValue::FromInt32(pair.key));
            children->Add(child);
        }
    document->set_Item(Str("children"), children);
    return document;
}

Ref<LevelRunState> ResumeRunFromBson(const Ref<BsonObject>& document)
{
    Ref<LevelRunState> run = New<LevelRunState>();
    run->runValue = ResumeReadInt(document, "runValue", 0);
    run->tallyA = ResumeReadInt(document, "field1", 0);
    run->ownCount = ResumeReadInt(document, "ownCount", 0);
    run->tallyB = ResumeReadInt(document, "field3", 0);
    run->returned = ResumeReadBool(document, "returned");
    run->tallyC = ResumeReadInt(document, "field7", 0);
    run->flagged = ResumeReadBool(document, "flagged");
    Ref<BsonArray> slots = As<BsonArray>(ResumeField(document, "slots"));
    for (int32_t i = 0; slots && i < slots->get_Count(); ++i)
        run->collectedSlots->Add(slots->get_Item(i)->get_AsInt32());
    Ref<BsonArray> children = As<BsonArray>(ResumeField(document, "children"));
    for (int32_t i = 0; children && i < children->get_Count(); ++i)
        if (Ref<BsonObject> child = As<BsonObject>(children->get_Item(i)))
        {
            Ref<LevelRunState> childRun = ResumeRunFromBson(child);
            childRun->parent = run;
            run->GetChildren()->set_Item(ResumeReadInt(child, "index", 0), childRun);
        }
    return run;
}

Ref<BsonObject> ResumeSnapshotToBson(const Ref<RunSnapshot>& snapshot)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("start"), ResumeVectorToBson(snapshot->respawnPosition));
    document->set_Item(Str("return"), ResumeVectorToBson(snapshot->exitPoint));
    document->set_Item(Str("third"), ResumeVectorToBson(snapshot->exitLanding));
    document->set_Item(Str("elapsed"), BsonValue::FromFloat(snapshot->elapsed));
    document->set_Item(Str("runFlag"), New<BsonValue>(snapshot->choiceAnswered));
    document->set_Item(Str("returned"), New<BsonValue>(snapshot->resumeAtExit));
    if (snapshot->runState)
        document->set_Item(Str("run"), ResumeRunToBson(snapshot->runState));
    return document;
}

Ref<RunSnapshot> ResumeSnapshotFromBson(const Ref<BsonObject>& document)
{
    if (!document)
        return nullptr;
    Ref<RunSnapshot> snapshot = New<RunSnapshot>();
    snapshot->respawnPosition = ResumeVectorFromBson(document, "start");
    snapshot->exitPoint = ResumeVectorFromBson(document, "return");
    snapshot->exitLanding = ResumeVectorFromBson(document, "third");
    snapshot->elapsed = ResumeReadFloat(document, "elapsed");
    snapshot->choiceAnswered = ResumeReadBool(document, "runFlag");
    snapshot->resumeAtExit = ResumeReadBool(document, "returned");
    if (Ref<BsonObject> run = ResumeObject(document, "run"))
        snapshot->runState = ResumeRunFromBson(run);
    return snapshot;
}

Ref<BsonObject> ResumeFrameToBson(const Ref<MapFrame>& frame)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("returnState"), BsonValue::FromInt32(frame->returnState));
    document->set_Item(Str("checkpoint"), BsonValue::FromInt32(frame->checkpointIndex));
    if (frame->carried)
        document->set_Item(Str("carried"), ResumeSnapshotToBson(frame->carried));
    if (frame->returns)
    {
        Ref<BsonArray> returns = New<BsonArray>();
        for (const auto& pair : *frame->returns)
        {
            Ref<BsonObject> item = pair.value ? ResumeSnapshotToBson(pair.value) : New<BsonObject>();
            item->set_Item(Str("index"), BsonValue::FromInt32(pair.key));
            returns->Add(item);
        }
        document->set_Item(Str("returns"), returns);
    }
    if (frame->parent)
        document->set_Item(Str("parent"), ResumeFrameToBson(frame->parent));
    return document;
}

Ref<MapFrame> ResumeFrameFromBson(const Ref<BsonObject>& document)
{
    if (!document)
        return nullptr;
    Ref<MapFrame> frame = New<MapFrame>();
    frame->returnState = static_cast<uint8_t>(ResumeReadInt(document, "returnState", 0));
    frame->checkpointIndex = ResumeReadInt(document, "checkpoint", 0);
    frame->carried = ResumeSnapshotFromBson(ResumeObject(document, "carried"));
    Ref<BsonArray> returns = As<BsonArray>(ResumeField(document, "returns"));
    for (int32_t i = 0; returns && i < returns->get_Count(); ++i)
        if (Ref<BsonObject> item = As<BsonObject>(returns->get_Item(i)))
            frame->GetReturns()->set_Item(ResumeReadInt(item, "index", 0), ResumeSnapshotFromBson(item));
    frame->parent = ResumeFrameFromBson(ResumeObject(document, "parent"));
    return frame;
}
} // namespace

void ResumeStore::PurgeOld(System::DateTime now)
{
    const System::DateTime oldest = now.AddSeconds(-kKeepSeconds);
    Ref<System::Collections::Generic::List<System::String>> stale = New<System::Collections::Generic::List<System::String>>();
    for (const auto& pair : *GetEntries())
        if (!pair.value->deleted && pair.value->time < oldest)
            stale->Add(pair.key);
    // Removed after the walk so the table does not change under it.
    for (int32_t i = 0; i < stale->get_Count(); ++i)
        Remove(stale->get_Item(i));
}

Ref<ResumePoint> ResumeStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<BsonObject> document = BsonCodec::Load(stream);
    Ref<ResumePoint> point = New<ResumePoint>();
    point->address = ResumeAddressFromBson(ResumeObject(document, "address"));
    point->frame = ResumeFrameFromBson(ResumeObject(document, "frame"));
    return point;
}

void ResumeStore::WriteValue(const Ref<ResumePoint>& value, const Ref<System::IO::Stream>& stream)
{
    Ref<BsonObject> document = New<BsonObject>();
    if (value->address)
        document->set_Item(Str("address"), ResumeAddressToBson(value->address));
    if (value->frame)
        document->set_Item(Str("frame"), ResumeFrameToBson(value->frame));
    BsonCodec::Dump(document, stream);
}

REDER_CLASS_BEGIN(TransitionStyle, "", "TransitionStyle")
    REDER_FIELD(stateName);
    REDER_FIELD(stateHash);
    REDER_FIELD(coverSound);
    REDER_FIELD(uncoverSound);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScreenTransitionRequest, "", "ScreenTransitionRequest")
    REDER_FIELD(isReady);
    REDER_METHOD(Make);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScreenTransition, "", "ScreenTransition")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_STATIC_FIELD(coveredOnce);
    REDER_FIELD(animator);
    REDER_FIELD(coverTime);
    REDER_FIELD(totalTime);
    REDER_FIELD_ACCESS(deadline, kFieldPrivate);
    REDER_FIELD_ACCESS(frames, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingAction, kFieldPrivate);
    REDER_FIELD_ACCESS(styleIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(queued, kFieldPrivate);
    REDER_FIELD(styles);
    REDER_FIELD(cover);
    REDER_FIELD_ACCESS(request, kFieldPrivate);
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_METHOD(get_State);
    REDER_METHOD(get_IsBusy);
    REDER_METHOD_SIGNATURE(Begin, bool(const Ref<System::Action>&));
    REDER_METHOD_SIGNATURE(Begin, bool(const Ref<System::Action>&, const Ref<ScreenTransitionRequest>&));
    REDER_METHOD_SIGNATURE(Begin, bool(const Ref<System::Action>&, const Ref<ScreenTransitionRequest>&, int32_t));
    REDER_METHOD(RunWhenIdle);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(AlwaysReady);
    REDER_FIELD(resumeSwitch);
    REDER_FIELD_ACCESS(coverHeld, kFieldPrivate);
    REDER_METHOD(Attach);
    REDER_METHOD(Cover);
    REDER_METHOD(Hide);
    REDER_METHOD(Cancel);
    REDER_METHOD(GoTo);
    REDER_METHOD(Restart);
    REDER_METHOD(Continue);
    REDER_METHOD(ShowResults);
    REDER_METHOD(Focus);
    REDER_METHOD(OnFirstLevelOpened);
    REDER_METHOD(ResumeSwitch);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LoadingIndicator, "", "LoadingIndicator")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(displayDuration);
    REDER_FIELD(screens);
    REDER_FIELD_ACCESS(endHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(continuation, kFieldPrivate);
    REDER_FIELD_ACCESS(endTime, kFieldPrivate);
    REDER_FIELD_ACCESS(showing, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(SetProgress);
    REDER_METHOD(ShowScreen);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Notice, "", "Notice")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(lastTitle, kFieldPrivate);
    REDER_FIELD_ACCESS(lastHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(shownCount, kFieldPrivate);
    REDER_METHOD(Show);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ElementSingleton, "", "ElementSingleton")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(Ensure);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResumeStore, "", "ResumeStore")
    REDER_FIELD(deviceKey);
    REDER_METHOD(Load);
    REDER_METHOD(DeviceKey);
    REDER_METHOD_SIGNATURE(Get, Ref<ResumePoint>());
    REDER_METHOD_SIGNATURE(Save, void(const Ref<MapFrame>&, const Ref<LevelAddress>&));
    REDER_METHOD_SIGNATURE(Save, void(const Ref<LevelAddress>&));
    REDER_METHOD(PurgeOld);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
