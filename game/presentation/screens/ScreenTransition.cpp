#include "game/presentation/screens/ScreenTransition.h"

#include <algorithm>
#include <ctime>
#include <string>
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
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/world/camera/CameraService.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/levels/MapFrame.h"
#include "game/presentation/menus/TransitionCover.h"
#include "game/session/levels/LevelFlow.h"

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
    // The scene's content configures the overlay (animator, cover, times, styles) on the owner.
    if (Ref<ScreenTransition> configured = owner->GetComponent<ScreenTransition>(); RederEngine::Object::OperatorBool(configured))
        return configured;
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
                       if (!level)
                           return;
                       if (handler)
                           handler->Invoke();
                       // The UI manager is shown again for the new run (its counter, hero and
                       // handlers), after the handler has tied the run to its parent.
                       Ref<MapMenu> root = GameDirector::get_Instance()->screenRoot;
                       if (RederEngine::Object::OperatorBool(root))
                           root->ShowUi();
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

float ScreenTransition::GameTimeNow()
{
    return RederEngine::Time::get_time();
}

void ScreenTransition::LogTimed(const Ref<System::String>& message)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int32_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const std::string line = std::to_string(seconds) + " " + (message ? message->ToUtf8() : std::string());
    RederEngine::Debug::Log(Str(line.c_str()));
}

REDER_CLASS_BEGIN(TransitionStyle, "", "TransitionStyle")
    d.Flags(kTypeAttributeSerializable);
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
    REDER_METHOD(GameTimeNow);
    REDER_METHOD(SameTime);
    REDER_METHOD(LogTimed);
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
