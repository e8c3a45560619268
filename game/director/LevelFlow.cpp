#include "game/session/levels/LevelFlow.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/screens/LoadingIndicator.h"
#include "game/presentation/screens/ScreenTransition.h"

void LevelFlow::ctor(const Ref<System::String>& storeName, bool persistLocally, bool syncToCloud)
{
    // Only the web player, which has no files, keeps its resume point in the cloud.
    const bool cloud = syncToCloud && !ResumeStore::IsFileStorageSupported();
    Ref<LevelFlow> self = this;
    ResumeStore::Load(storeName, System::ActionOf<ResumeStore>::FromLambda([self](Ref<ResumeStore> store) { self->settings = store; }), persistLocally, !cloud);
}

void LevelFlow::Begin(const Ref<LevelAddress>& runAddress, const Ref<LevelRuntime>& runRuntime, int32_t kind)
{
    lastMarkTime = RederEngine::Time::get_time();
    runtime = runRuntime;
    address = runAddress;
    if (!runAddress)
    {
        if (Ref<MapFrame> frame = StaticsOf<LevelFlow>().unaddressed; frame && runRuntime)
            runRuntime->RestoreSnapshot(frame->carried);
    }
    const bool keepsStack = kind == 5 || kind == 6 || kind == 8 || kind == 9;
    if (!keepsStack)
    {
        mapStack = nullptr;
        return;
    }
    if (runRuntime && mapStack)
    {
        runRuntime->RestoreSnapshot(mapStack->carried);
        runRuntime->set_CheckpointNumber(mapStack->checkpointIndex);
    }
}

bool LevelFlow::EnterSubMap(int32_t index, bool keepState)
{
    if (!address)
        return false;
    SetCheckpoint(runtime->get_CheckpointNumber());
    Ref<MapFrame> frame = New<MapFrame>();
    frame->parent = mapStack;
    if (mapStack)
    {
        frame->returnState = mapStack->returnState;
        Ref<RunSnapshot> back;
        if (mapStack->returns && mapStack->returns->TryGetValue(index, back))
            frame->carried = back;
    }
    mapStack = frame;
    Ref<LevelAddress> target = New<LevelAddress>(address);
    target->subMap = index;
    Ref<LevelRunState> state = runtime->get_RunState();
    Ref<GameDirector> director = GameDirector::get_Instance();
    director->transition->GoTo(target, false, 5, frame->checkpointIndex, System::Action::FromLambda([director, state, keepState] {
                                   Ref<LevelRuntime> entered = director->get_CurrentLevel();
                                   if (!entered || !entered->runState)
                                       return;
                                   entered->runState->parent = state;
                                   entered->runState->flagged = keepState;
                               }),
                               false);
    return true;
}

void LevelFlow::ExitSubMap(bool returnToParent, bool confirmed)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!returnToParent)
    {
        switch (runtime->ExitPolicy())
        {
        case LevelRuntime::kExitAccept:
            AnswerLeave(true);
            return;
        case LevelRuntime::kExitRefuse:
            AnswerLeave(false);
            return;
        case LevelRuntime::kExitAsk:
            if (confirmed)
            {
                AnswerLeave(true);
                return;
            }
            {
                Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(2);
                (*buttons)[0] = Str("leave_yes");
                (*buttons)[1] = Str("leave_no");
                Ref<LevelFlow> self = this;
                Notice::Show(Str("leave_title"), buttons, System::ActionOf<int32_t>::FromLambda([self](int32_t answer) { self->AnswerLeave(answer == 0); }), false);
            }
            return;
        default:
            return;
        }
    }
    const int32_t left = address->subMap;
    mapStack = mapStack ? mapStack->parent : nullptr;
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    if (Ref<LevelRunState> state = runtime->get_RunState())
        state->returned = true;
    RederEngine::Vector2 back{0.0f, 0.0f};
    int32_t checkpoint = 0;
    if (mapStack)
    {
        if (mapStack->carried)
        {
            mapStack->carried->resumeAtExit = true;
            back = mapStack->carried->exitPoint;
        }
        mapStack->GetReturns()->set_Item(left, snapshot);
        checkpoint = mapStack->checkpointIndex;
    }
    Ref<LevelAddress> parentAddress = New<LevelAddress>(address);
    parentAddress->subMap = -1;
    director->transition->GoTo(parentAddress, false, 5, checkpoint, System::Action::FromLambda([director, back] {
                                   if (Ref<LevelRuntime> entered = director->get_CurrentLevel())
                                       entered->SetStartPosition(back.x, back.y);
                               }),
                               false);
}

void LevelFlow::AnswerLeave(bool leave)
{
    if (leaveHandler.Get() != nullptr)
        leaveHandler->Invoke(leave);
}

bool LevelFlow::IsLeafSubMap()
{
    return IsInSubMap() && runtime && runtime->ExitPolicy() == LevelRuntime::kExitAsk;
}

bool LevelFlow::HasRuntime()
{
    return RederEngine::Object::OperatorBool(runtime);
}

void LevelFlow::SetCheckpoint(int32_t index)
{
    Ref<RunSnapshot> snapshot = runtime->CaptureSnapshot();
    if (!address)
    {
        Ref<MapFrame>& frame = StaticsOf<LevelFlow>().unaddressed;
        if (!frame)
            frame = New<MapFrame>();
        frame->carried = snapshot;
        return;
    }
    if (!mapStack)
        mapStack = New<MapFrame>();
    mapStack->checkpointIndex = index;
    mapStack->carried = snapshot;
    SaveStartPosition(mapStack, address);
}

void LevelFlow::OnCheckpointStored(const Ref<LevelRuntime>& level, int32_t key, const Ref<LevelRunState>& record, bool showToken, RederEngine::Vector3 position)
{
    if (!RederEngine::Object::OperatorBool(level) || level.Get() != runtime.Get())
        return;
    Ref<LevelRunState> state = level->get_RunState();
    if (state && record)
    {
        state->GetChildren()->set_Item(key, record);
        record->parent = state;
    }
    SetCheckpoint(level->get_CheckpointNumber());
    if (!record || !record->flagged || !showToken)
        return;
    Ref<LevelRuntime> shown = level;
    level->AddFrameTimer(nullptr, System::Action::FromLambda([shown, position] {
                             if (RederEngine::Object::OperatorBool(shown))
                                 shown->ShowMarker(position.x, position.y, position.z);
                         }),
                         kTokenFlyInDelay);
}

Ref<MapFrame> LevelFlow::get_QuickNode()
{
    return StaticsOf<LevelFlow>().unaddressed;
}

void LevelFlow::OnRetryChosen(bool returnToCheckpoint)
{
    if (!address)
        return;
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelAddress> mapAddress = New<LevelAddress>(address);
    mapAddress->subMap = -1;
    // Without a frame behind the newest one there is no checkpoint to go back to: the map restarts.
    if (returnToCheckpoint && mapStack && mapStack->parent)
    {
        mapStack = mapStack->parent;
        director->transition->GoTo(mapAddress, false, 5, mapStack->checkpointIndex, System::Action::FromLambda([] {}), false);
        return;
    }
    Ref<LevelRunState> old = runtime ? runtime->get_RunState() : nullptr;
    director->transition->GoTo(New<LevelAddress>(address), false, 5, 0, System::Action::FromLambda([director, old] {
                                   Ref<LevelRuntime> entered = director->get_CurrentLevel();
                                   if (!entered || !entered->get_RunState() || !old)
                                       return;
                                   entered->get_RunState()->parent = old->parent;
                                   entered->get_RunState()->flagged = old->flagged;
                               }),
                               false);
}

void LevelFlow::Retry(bool skipQuestion)
{
    switch (retryMode)
    {
    case kRetryRestart:
        OnRetryChosen(false);
        return;
    case kRetryToCheckpoint:
        OnRetryChosen(true);
        return;
    case kRetryAsk:
        break;
    default:
        return;
    }
    if (skipQuestion)
    {
        OnRetryChosen(true);
        return;
    }
    Ref<System::Array<System::String>> answers = System::Array<System::String>::New(2);
    (*answers)[0] = Str(kRetryCheckpointKey);
    (*answers)[1] = Str(kRetryRestartKey);
    Ref<LevelFlow> self = this;
    ChoiceDialog::Show(Str(kRetryTitleKey), answers, System::ActionOf<int32_t>::FromLambda([self](int32_t answer) { self->OnRetryAnswer(answer == 0); }), true);
}

bool LevelFlow::CanReturnToCheckpoint()
{
    return address && mapStack && mapStack->parent;
}

bool LevelFlow::TryCheckpoint(const Ref<CheckpointElement>& marker)
{
    const float now = RederEngine::Time::get_time();
    const bool exists = RederEngine::Object::OperatorBool(marker);
    if (now - lastMarkTime < kCheckpointSpacingSeconds && exists)
        return false;
    lastMarkTime = now;
    if (!exists)
    {
        SetCheckpoint(runtime->get_CheckpointNumber());
        return true;
    }
    marker->Activate(true);
    OnCheckpointStored(runtime, marker->key, marker->get_Record(), marker->showToken, marker->get_Position());
    return true;
}

void LevelFlow::Restart(int32_t kind)
{
    GameDirector::get_Instance()->RestartAt(runtime ? runtime->get_CheckpointNumber() : 0, kind);
}

void LevelFlow::RestartFromCheckpoint(int32_t index, int32_t kind)
{
    const RederEngine::Vector2 start = index == 0 ? runtime->DefaultStart() : runtime->CheckpointPosition(index - 1);
    runtime->SetStartPosition(start.x, start.y);
    runtime->set_CheckpointNumber(index);
    SetCheckpoint(index);
    Restart(kind);
}

void LevelFlow::NextCheckpoint(int32_t kind)
{
    const int32_t index = runtime->get_CheckpointNumber();
    RestartFromCheckpoint(index < runtime->CheckpointCount() ? index + 1 : index, kind);
}

void LevelFlow::PreviousCheckpoint(int32_t kind)
{
    const int32_t index = runtime->get_CheckpointNumber();
    RestartFromCheckpoint(index > 0 ? index - 1 : index, kind);
}

void LevelFlow::RestartAhead(int32_t kind)
{
    // Start positions are in the root's space.
    const RederEngine::Vector3 goal = runtime->get_Root()->InverseTransformPoint(runtime->get_GoalPosition());
    runtime->SetStartPosition(goal.x - 8.0f, goal.y + 2.0f);
    runtime->set_CheckpointNumber(runtime->CheckpointCount());
    SetCheckpoint(runtime->CheckpointCount());
    Restart(kind);
}

void LevelFlow::RestartFromStart(int32_t kind)
{
    RestartFromCheckpoint(0, kind);
}

bool LevelFlow::GetResumePoint(Ref<LevelAddress>& resumeAddress, Ref<MapFrame>& frame)
{
    Ref<ResumeEntry> point = settings ? settings->Get() : nullptr;
    resumeAddress = nullptr;
    frame = nullptr;
    if (!point)
        return false;
    // A point saved under other level lists names a map this content does not have: the flow
    // starts from the map screen instead.
    if (point->address && !LevelDatabase::get_Instance()->Holds(point->address))
    {
        Ref<System::String> key = point->address->ToKey();
        if (!System::String::Equals(key, ignoredResumeKey))
            RederEngine::Debug::LogWarning(System::String::Format(Str("The saved resume point {0} is not in the level database; it is ignored."), key));
        ignoredResumeKey = key;
        return false;
    }
    resumeAddress = point->address;
    frame = point->payload;
    if (!frame || !resumeAddress || !GameDirector::get_Instance()->IsReachable(resumeAddress, false))
        return false;
    mapStack = frame;
    return true;
}

void LevelFlow::SaveResumePoint(const Ref<LevelAddress>& fallback)
{
    const Ref<LevelAddress>& source = address ? address : fallback;
    Ref<LevelAddress> resume = source ? New<LevelAddress>(source) : nullptr;
    if (resume)
        resume->subMap = -1;
    settings->Save(resume);
}

void LevelFlow::SaveStartPosition(const Ref<MapFrame>& frame, const Ref<LevelAddress>& resumeAddress)
{
    settings->Save(frame, resumeAddress);
}

bool LevelFlow::IsAllowed(const Ref<SnapshotUpdater>& query)
{
    if (!address)
    {
        Ref<MapFrame> frame = StaticsOf<LevelFlow>().unaddressed;
        return query->Invoke(frame ? frame->carried : nullptr);
    }
    if (IsInSubMap())
        return true;
    if (!query->Invoke(mapStack ? mapStack->carried : nullptr))
        return false;
    SaveStartPosition(mapStack, address);
    return true;
}

REDER_CLASS_BEGIN(LevelFlow, "", "LevelFlow")
    REDER_STATICS();
    REDER_STATIC_FIELD(unaddressed);
    REDER_FIELD(runtime);
    REDER_FIELD(address);
    REDER_FIELD(mapStack);
    REDER_FIELD(lastMarkTime);
    REDER_FIELD(settings);
    REDER_FIELD(ignoredResumeKey);
    REDER_FIELD(pendingRuntime);
    REDER_FIELD(leaveHandler);
    REDER_FIELD(retryMode);
    REDER_METHOD(get_QuickNode);
    REDER_METHOD(OnRetryChosen);
    REDER_METHOD(OnRetryAnswer);
    REDER_METHOD(Retry);
    REDER_METHOD(CanReturnToCheckpoint);
    REDER_CONSTRUCTOR(void(const Ref<System::String>&, bool, bool));
    REDER_METHOD(Begin);
    REDER_METHOD(EnterSubMap);
    REDER_METHOD(ExitSubMap);
    REDER_METHOD(IsInSubMap);
    REDER_METHOD(IsLeafSubMap);
    REDER_METHOD(SetCheckpoint);
    REDER_METHOD(TryCheckpoint);
    REDER_METHOD(Restart);
    REDER_METHOD(NextCheckpoint);
    REDER_METHOD(PreviousCheckpoint);
    REDER_METHOD(RestartAhead);
    REDER_METHOD(RestartFromStart);
    REDER_METHOD(GetResumePoint).Out(0).Out(1);
    REDER_METHOD(SaveResumePoint);
    REDER_METHOD(SaveStartPosition);
    REDER_METHOD(IsAllowed);
    REDER_METHOD(get_MapStack);
    REDER_METHOD(get_Settings);
    REDER_METHOD(OnCheckpointStored);
REDER_CLASS_END()
