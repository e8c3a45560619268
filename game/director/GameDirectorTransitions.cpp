// The director's level changes: GoTo with its four-frame loading step, starting a run, level
// end and failure, restarts, status answers, freeing memory, saving and clearing.
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Resources.h"
#include "api/core/SceneManager.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/audio/SoundKit.h"
#include "game/services/audio/RandomSoundPlayer.h"
#include "game/session/context/GameContext.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/utils/GameUtils.h"
#include "game/presentation/hud/UIManager.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/menus/MapMenu.h"

namespace
{
// Runs the action once the wait of the given game seconds completes.
void StartDirectorWait(float seconds, const Ref<System::Action>& then)
{
    Ref<CallbackAction> wait = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float) {}), seconds);
    wait->add_Completed(ActionEventHandler::FromLambda([then](Ref<System::Object>, Ref<ActionEventArgs>) { then->Invoke(); }));
}
} // namespace

bool GameDirector::GoTo(const Ref<LevelAddress>& address, int32_t kind, bool silent, const Ref<System::ActionOf<LevelRuntime>>& onStarted,
                        const Ref<System::ActionOf<LevelRuntime>>& onLoaded)
{
    if (isTransitioning)
    {
        if (onStarted.Get() != nullptr)
            onStarted->Invoke(nullptr);
        if (onLoaded.Get() != nullptr)
            onLoaded->Invoke(nullptr);
        return false;
    }
    request = New<TransitionRequest>();
    request->target = address;
    request->previous = levelFlow->address;
    request->kind = kind;
    request->silent = silent;
    request->onStarted = onStarted;
    request->onLoaded = onLoaded;
    isTransitioning = true;
    ReadinessGate::Hold();
    transition->Cover();
    if (Ref<GameContext> context = GameContext::TryGetInstance())
        context->ClearPools();
    modeComponent->SetActive(false);
    if (levelFlow->runtime)
    {
        modeComponent->SetSection(5, AssetRegistry::get_EntryTable());
        levelFlow->runtime->End();
        levelFlow->runtime = nullptr;
        LevelDatabase::get_Instance()->get_CurrentWorld()->NotifyLeave(request->previous, address);
        levelFlow->address = nullptr;
        TimeScaleControl::Request(kGameSpeedSlot, 0, 1.0f);
        TimeScaleControl::Request(2, 0, TimeScaleControl::kNeutralScale);
    }
    request->countdown = kLoadingFrames;
    Ref<GameDirector> self = this;
    AddFrameCallback(System::ActionOf<FrameCallback>::FromLambda([self](Ref<FrameCallback> callback) { self->LoadingStep(callback); }));
    return true;
}

void GameDirector::LoadingStep(const Ref<FrameCallback>& callback)
{
    const int32_t countdown = request->countdown--;
    if (countdown == 3)
    {
        if (!levelFlow->address || !LevelAddress::OperatorEquals(levelFlow->address, request->target))
            FreeMemory();
        return;
    }
    if (countdown != 1)
        return;
    RederEngine::Object::Destroy(callback);
    if (!request->target)
    {
        // Nothing to start: the cover the change began ends here.
        if (!request->silent)
            transition->Hide();
        isTransitioning = false;
        ReadinessGate::Release();
        return;
    }
    request->map = LevelDatabase::get_Instance()->GetMapAt(request->target);
    if (!request->map->bundleName || request->map->bundleName->get_Length() == 0)
    {
        StartLoadedLevel(request->map->LevelRuntimeOf());
        return;
    }
    Ref<GameDirector> self = this;
    ContentLoader::get_Instance()->LoadAsset<RederEngine::GameObject>(
        request->map->bundleName, request->map->bundleAssetName,
        System::ActionOf<RederEngine::GameObject>::FromLambda([self](Ref<RederEngine::GameObject> loaded) { self->StartLoadedLevel(loaded->GetComponent<LevelRuntime>()); }),
        System::ActionOf<float>::FromLambda([](float progress) { LoadingIndicator::SetProgress(progress); }));
}

void GameDirector::StartLoadedLevel(const Ref<LevelRuntime>& prefab)
{
    Ref<TransitionRequest> current = request;
    modeComponent->SetActive(true);
    modeComponent->SetInputEnabled(true);
    LevelDatabase::get_Instance()->get_CurrentWorld()->NotifyEnter(current->target, current->previous);
    const int32_t section = current->map->GetStartSection();
    levelFlow->pendingRuntime = GameUtils::InstantiateTyped<LevelRuntime>(prefab);
    StartLevelRun(current->target, current->kind, section, current->onStarted);
    if (current->onLoaded.Get() != nullptr)
        current->onLoaded->Invoke(levelFlow->pendingRuntime);
    if (!current->silent)
    {
        transition->Hide();
        UIManager::ShowLevelTitle(current->target, 0);
        StartRecording(current->target);
    }
    isTransitioning = false;
    ReadinessGate::Release();
}

void GameDirector::StartLevelRun(const Ref<LevelAddress>& address, int32_t kind, int32_t section, const Ref<System::ActionOf<LevelRuntime>>& onStarted)
{
    Ref<LevelRuntime> runtime = levelFlow->pendingRuntime;
    SetModeComponentEnabled(true);
    if (onStarted.Get() != nullptr)
        onStarted->Invoke(runtime);
    else
        WireRuntime(runtime);
    runtime->StartLevel(address, kind, section);
    if (address)
        levelRecords->MarkUnlocked(address);
    levelFlow->Begin(address, runtime, kind);
}

void GameDirector::WireRuntime(const Ref<LevelRuntime>& runtime)
{
    Ref<GameDirector> self = this;
    runtime->finished = System::ActionOf<LevelResult>::FromLambda([self](Ref<LevelResult> result) { self->OnLevelFinished(result); });
    runtime->failed = System::ActionOf<int32_t>::FromLambda([self](int32_t code) { self->OnLevelFailed(code); });
    runtime->subMapRequested = SubMapHandler::FromLambda([self](int32_t index, bool keep) { return self->levelFlow->EnterSubMap(index, keep); });
    runtime->checkpointReached = CheckpointHandler::FromLambda([self](Ref<CheckpointElement> marker) {
        if (self->levelFlow->TryCheckpoint(marker))
            UIManager::ShowCheckpointNotice();
    });
    // A failed try and a found secret reach the snapshot the next try resumes from.
    runtime->snapshotUpdate = SnapshotUpdateHandler::FromLambda([self](Ref<SnapshotUpdater> update) { self->levelFlow->IsAllowed(update); });
    Ref<LevelRuntime> level = runtime;
    runtime->itemNotice = ItemNoticeHandler::FromLambda([level](int32_t a, int32_t b) { UIManager::ShowItemNotice(level, a, b); });
}

void GameDirector::EnterPresentLevel(const Ref<LevelRuntime>& runtime)
{
    levelFlow->pendingRuntime = runtime;
    FreeMemory();
    runtime->get_gameObject()->SetActive(false);
    runtime->get_gameObject()->SetActive(true);
    StartLevelRun(nullptr, 7, 1, nullptr);
    transition->Hide();
}

void GameDirector::ResumeWhenReady(const Ref<FrameCallback>& callback)
{
    Ref<LevelAddress> address;
    Ref<MapFrame> frame;
    levelFlow->GetResumePoint(address, frame);
    if (!address)
        return;
    RederEngine::Object::Destroy(callback);
    GoTo(address, 9, false, nullptr, nullptr);
}

void GameDirector::StartRecording(const Ref<LevelAddress>& address)
{
    const int32_t reachability = RederEngine::Application::get_internetReachability();
    if (!address || !config->networkEnabled || (reachability != 1 && reachability != 2))
        return;
    Ref<EventRecorder> log = get_NetworkSession();
    if (!levelFlow->pendingRuntime || !log)
        return;
    recordingSession = PlayTelemetryRecorder::Create(levelFlow->pendingRuntime, address, log);
    RederEngine::Debug::Log(Str("Recording the level session."));
}

void GameDirector::StopRecording()
{
    if (!recordingSession)
        return;
    recordingSession->Finish();
    recordingSession = nullptr;
}

void GameDirector::OnLevelFailed(int32_t code)
{
    StopRecording();
    SetModeComponentEnabled(false);
    CompletionTallies::Count(9, 1);
    if (code == kQuitAtOnceCode)
    {
        LeaveLevel(true);
        return;
    }
    Ref<GameDirector> self = this;
    StartDirectorWait(kFailureDelaySeconds, System::Action::FromLambda([self] { self->LeaveLevel(false); }));
}

void GameDirector::LeaveLevel(bool confirmed)
{
    if (levelFlow->IsInSubMap())
        levelFlow->ExitSubMap(false, confirmed);
    else
        levelFlow->Restart(8);
}

int32_t GameDirector::GoalThreshold(int32_t itemCount)
{
    return static_cast<int32_t>(std::ceil(static_cast<double>(itemCount * 10 + 1) / 11.0));
}

void GameDirector::OnLevelFinished(const Ref<LevelResult>& result)
{
    Ref<System::Collections::Generic::List<GoalResult>> results = result->results;
    modeComponent->SetActive(false);
    Ref<LevelAddress> address = levelFlow->address;
    const bool inSubMap = levelFlow->IsInSubMap();
    Ref<MapRecord> map;
    bool countsRecords = false;
    bool wasCompleted = false;
    if (address && !inSubMap)
    {
        map = LevelDatabase::get_Instance()->GetMap(address->level, address->map);
        const int32_t maxTotal = map->itemCount;
        countsRecords = map->IsPlain();
        Ref<ProgressRecord> old = levelRecords->GetOrAddRecord(address);
        wasCompleted = old->completed;
        Ref<LevelRuntime> runtime = result->runtime;
        const int32_t runTotal = runtime->get_RunState()->GetRoot()->GetTotal();

        // Snapshot 0 is the map as the run leaves it; snapshot k + 1 the one kept at checkpoint k.
        Ref<ProgressRecord> fresh = New<ProgressRecord>();
        fresh->completed = true;
        Ref<System::Array<LevelSnapshot>> snapshots = System::Array<LevelSnapshot>::New(runtime->CheckpointCount() + 1);
        for (int32_t i = 0; i < snapshots->get_Length(); ++i)
        {
            Ref<LevelSnapshot> snapshot = i == 0 ? runtime->OwnCollection() : runtime->CheckpointSnapshot(i - 1);
            (*snapshots)[i] = snapshot ? snapshot : LevelSnapshot::Empty();
            if (i < old->snapshots->get_Length())
                (*snapshots)[i]->MergeFrom((*old->snapshots)[i]);
        }
        fresh->SetSnapshots(snapshots);
        levelRecords->Save(address, fresh);
        if (fresh->collected != old->collected && heroSettings)
            GetSharedRecord()->MarkChanged();

        const int32_t threshold = GoalThreshold(maxTotal);
        Ref<GoalDefinition> goal = New<GoalDefinition>();
        goal->target = static_cast<float>(threshold);
        goal->valueId = kGoalValueId;
        Ref<GoalResult> total = New<GoalResult>();
        total->wasPassed = false;
        total->passed = runTotal >= threshold;
        total->previous = static_cast<float>(old->collected);
        total->current = static_cast<float>(runTotal);
        total->target = static_cast<float>(maxTotal);
        total->changed = fresh->collected > old->collected;
        total->valueId = kGoalValueId;
        total->goal = goal;
        results->Add(total);
    }
    StopRecording();
    SetModeComponentEnabled(false);

    const float wait = result->nextStep ? 0.0f : (countsRecords ? 2.0f : (inSubMap ? 3.0f : 1.0f));
    if (inSubMap && !result->noCamera)
    {
        const RederEngine::Vector2 focus = result->runtime->FocusPoint();
        transition->Focus(focus.x, focus.y, 0.0f);
    }
    Ref<System::Action> continuation;
    if (inSubMap && levelFlow->IsLeafSubMap())
    {
        if (result->runState && result->runState->ownCount >= result->runtime->CollectableCount())
            CompletionTallies::Count(10, 1);
    }
    else if (!inSubMap)
    {
        const int32_t runValue = result->runState ? result->runState->runValue : 0;
        continuation = System::Action::FromLambda([address, results, runValue] { CompletionTallies::Update(address, results, runValue); });
        if (countsRecords)
        {
            continuation->Invoke();
            continuation = nullptr;
        }
    }
    SaveAll(System::Action::FromLambda([] {}));
    Ref<GameDirector> self = this;
    StartDirectorWait(wait, System::Action::FromLambda([self, inSubMap, countsRecords, wasCompleted, results, map, continuation] {
        self->EndLevel(inSubMap, countsRecords, wasCompleted, results, map, continuation);
    }));
}

void GameDirector::EndLevel(bool inSubMap, bool countsRecords, bool wasCompleted, const Ref<System::Collections::Generic::List<GoalResult>>& results,
                            const Ref<MapRecord>& map, const Ref<System::Action>& continuation)
{
    if (inSubMap)
    {
        levelFlow->ExitSubMap(true, true);
        return;
    }
    if (modeSettings->holdAtLevelEnd)
        return;
    Ref<LevelAddress> next;
    if (map && map->HasAddress() && map->HasFlags(MapRecord::kLeadsOnBit))
        next = map->nextAddress;
    levelFlow->SaveResumePoint(next);
    const int32_t value = wasCompleted ? 1 : 2;
    if (countsRecords && levelFlow->address)
    {
        transition->ShowResults(levelFlow->address, results, value);
        return;
    }
    transition->Continue(value, continuation);
    AkSoundEngine::PostEvent(static_cast<uint32_t>(config->levelEndEvent), CameraService::get_Instance()->get_gameObject());
}

void GameDirector::RestartAt(int32_t index, int32_t kind)
{
    if (levelFlow->address)
    {
        transition->Restart(kind, index);
        return;
    }
    if (Ref<GameContext> context = GameContext::TryGetInstance())
        context->ClearPools();
    RederEngine::SceneManagement::SceneManager::LoadScene(RederEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

void GameDirector::Restart(int32_t flags, int32_t style)
{
    if (!levelFlow->address || !RederEngine::Object::OperatorBool(screenRoot))
        return;
    Ref<LevelAddress> address = New<LevelAddress>(levelFlow->address);
    address->subMap = -1;
    screenRoot->StartLevel(address, false, flags, 0, nullptr, style);
}

void GameDirector::ReloadStartScene(const Ref<System::Action>& completion)
{
    SaveAll(System::Action::FromLambda([completion] {
        RederEngine::SceneManagement::SceneManager::LoadScene(kStartSceneIndex, RederEngine::SceneManagement::LoadSceneMode::Single);
        if (completion)
            completion->Invoke();
    }));
}

bool GameDirector::IsReachable(const Ref<LevelAddress>& address, bool strict)
{
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> world = database->get_CurrentWorld();
    if (!world->Accepts(address))
        return false;
    Ref<MapRecord> map = database->GetMapAt(address);
    if (strict && map->strictResourceName && map->strictResourceName->get_Length() > 0 && !world->get_Resources()->IsAvailable(map->strictResourceName))
        return false;
    if (map->bundleName && map->bundleName->get_Length() > 0 && !ContentLoader::get_Instance()->IsBundleReady(map->bundleName))
        return false;
    return !map->resourceName || map->resourceName->get_Length() == 0 || world->get_Resources()->IsAvailable(map->resourceName);
}

void GameDirector::FreeMemory()
{
    AssetRegistry::ClearCache();
    RandomSoundPlayer::ClearShared();
    RederEngine::Resources::UnloadUnusedAssets();
    CollectManagedGarbage();
}

void GameDirector::SaveAll(const Ref<System::Action>& handler)
{
    if (reviewStore)
        DataStore<ReviewRecord>::SyncStore(reviewStore, false);
    if (heroSettings)
        DataStore<SharedProgressRecord>::SyncStore(heroSettings, false);
    if (levelRecords)
        levelRecords->SyncRecords(System::ActionOf<int32_t>::FromLambda([](int32_t) {}));
    if (valueStore)
        DataStore<ValueRecord>::SyncStore(valueStore, false);
    ReadinessGate::RunWhenReady(System::Action::FromLambda([handler] {
        if (handler.Get() != nullptr)
            handler->Invoke();
    }));
}

void GameDirector::ClearAllProgress()
{
    heroSettings->ClearAll(nullptr);
    valueStore->ClearAll(nullptr);
    levelRecords->DeleteAll();
    levelFlow->settings->ClearAll(nullptr);
    reviewStore->ClearAll(nullptr);
    ReadinessGate::RunWhenReady(System::Action::FromLambda([] {}));
    LoadingIndicator::ShowScreen(System::Action::FromLambda([] {}), this);
}

void GameDirector::ForwardObject(const Ref<System::Object>& item, const Ref<System::Object>& record)
{
    if (levelFlow->runtime)
        levelFlow->runtime->ReceiveObject(item, record);
}

void GameDirector::ForwardRequest(const Ref<System::Object>& item, const Ref<System::Object>& record)
{
    if (levelFlow->runtime)
        levelFlow->runtime->ReceiveRequest(item, record);
}

void GameDirector::ForwardContentRequest(const Ref<System::Object>& request)
{
    if (Ref<IContentHandler> handler = ContentLoader::get_Instance()->currentHandler)
        handler->HandleRequest(request);
}

bool GameDirector::ForwardContentQuery(const Ref<System::Object>& query)
{
    Ref<IContentHandler> handler = ContentLoader::get_Instance()->currentHandler;
    return handler && handler->AnswerQuery(query);
}

bool GameDirector::OnStatus(int32_t code)
{
    switch (code)
    {
    case 5:
        return true;
    case 3:
        transition->Cancel();
        return false;
    case 1:
        if (levelFlow->runtime)
            GoTo(nullptr, 7, false, nullptr, nullptr);
        return false;
    default:
        return false;
    }
}

void GameDirector::ReturnToMainMap(int32_t kind, bool flag)
{
    Ref<LevelAddress> main = New<LevelAddress>(levelFlow->address);
    main->subMap = -1;
    levelFlow->settings->Save(main);
    transition->GoTo(main, false, kind, 0, nullptr, flag);
}
