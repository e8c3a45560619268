#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/services/audio/RandomSoundPlayer.h"
#include "game/services/audio/tests/BankSetFixture.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/director/tests/DirectorTestFixture.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/market/LevelGoalsPanel.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "api/ui/Canvas.h"
#include "game/world/level/LevelRuntime.h"
#include "packages/ui-toolkit/core/Image.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/world/content/AssetLocationTable.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/presentation/screens/LoadingIndicator.h"
#include "game/session/levels/MapFrame.h"
#include "game/session/progress/tests/ProgressDoubles.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"

namespace DirectorTests
{
namespace
{
using RederEngine::GameObject;
using Strings = std::vector<std::string>;

class LevelFlowTest : public DirectorTest
{
protected:
    // The overlay a stored checkpoint flies its token in on fades through a canvas group.
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }

    void SetUp() override
    {
        DirectorTest::SetUp();
        // The map's return waits out a full-screen video; none plays here.
        FullScreenVideoBinding::set_IsPlaying(false);
        Ref<MapRecord> first = database->GetMap(0, 0);
        AddSubMap(first, "first-sub0");
        AddSubMap(first, "first-sub1");
        StartQuietly();
    }

    // The level change the director began since the last look, as "W.L.M.S kind K checkpoint C"
    // (C the top frame's checkpoint), then runs the change; nothing when none began.
    Strings Changes()
    {
        Ref<TransitionRequest> now = director->request;
        if (!now || now.Get() == seen.Get().Get())
            return {};
        seen = Rooted<TransitionRequest>(now);
        Ref<MapFrame> frame = director->get_LevelFlow()->get_MapStack();
        const std::string change = LevelAddressText(now->target)->ToUtf8() + " kind " + std::to_string(now->kind) + " checkpoint " +
                                   std::to_string(frame ? frame->checkpointIndex : 0);
        RunChange();
        return {change};
    }

    Rooted<TransitionRequest> seen;

    // A finished run of the current level with the given own count.
    Ref<LevelResult> Finish(int32_t ownCount, bool nextStep = false)
    {
        Ref<LevelResult> result = New<LevelResult>();
        result->runtime = director->get_CurrentLevel();
        result->runState = result->runtime->get_RunState();
        result->runState->ownCount = ownCount;
        result->results = New<System::Collections::Generic::List<GoalResult>>();
        result->nextStep = nextStep;
        return result;
    }
};

TEST_F(LevelFlowTest, LeavingToNoLevelFreesMemoryOnTheSecondFrameAndEndsOnTheFourth)
{
    world->contents = New<System::Collections::Generic::List<RederEngine::ScriptableObject>>();
    world->contents->Add(SoundTests::MakeBanks(ResourceSelector::Create(), {{"Meadow", ""}}));
    SoundTests::TakeCalls();
    Enter(At(0, 0, 0), 7);
    ASSERT_TRUE(director->get_LevelFlow()->runtime);
    RunFrames(GameDirector::kFramesBeforePrefetch); // the start-up's frame counter is gone
    GameTests::TakeEngineCalls();
    EXPECT_EQ(SoundTests::TakeCalls(), std::vector<std::string>{"LoadBank Meadow"}) << "the world's contents for the entered level";

    // A shared sound player stands for the caches that freeing memory empties.
    Ref<RandomSoundPlayer> player = New<GameObject>(Str("shared sounds"))->AddComponent<RandomSoundPlayer>();
    auto& shared = StaticsOf<RandomSoundPlayer>().shared;
    shared = New<System::Collections::Generic::Dictionary<RandomSoundPlayer, RandomSoundPlayer>>();
    shared->Add(player, player);

    const int32_t callbacks = director->get_gameObject()->GetComponents<FrameCallback>()->get_Length();
    Ref<LevelRuntime> left = director->get_CurrentLevel();
    int32_t ended = 0;
    left->endHandler = System::ActionOf<LevelRuntime>::FromLambda([&ended, raw = left.Get()](Ref<LevelRuntime> level) { ended += level.Get() == raw; });
    EXPECT_TRUE(director->GoTo(nullptr, 7, false, nullptr, nullptr));
    EXPECT_EQ(ended, 1) << "the level left is ended at once";
    EXPECT_EQ(SoundTests::TakeCalls(), std::vector<std::string>{"UnloadBank Meadow"}) << "left for no level";
    EXPECT_TRUE(director->transition->get_IsBusy()) << "the change covers the screen";
    EXPECT_FALSE(director->get_CurrentAddress());
    RunFrames(1);
    EXPECT_EQ(shared->get_Count(), 1);
    RunFrames(1);
    EXPECT_EQ(shared->get_Count(), 0) << "memory is freed on the second frame";
    RunFrames(1);
    EXPECT_TRUE(director->get_IsTransitioning());
    RunFrames(1);
    EXPECT_FALSE(director->get_IsTransitioning());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(left)) << "the level left is gone";
    EXPECT_EQ(StartedRun(director->get_CurrentLevel()), "") << "nothing is loaded";
    EXPECT_EQ(director->get_gameObject()->GetComponents<FrameCallback>()->get_Length(), callbacks) << "the loading step is gone";
    for (int32_t frame = 0; frame < 8; ++frame)
        RunFrames(1);
    EXPECT_FALSE(director->transition->get_IsBusy()) << "a change to no level uncovers the screen too";
}

TEST_F(LevelFlowTest, AGoToDuringATransitionIsRefusedWithNullHandlers)
{
    EXPECT_TRUE(director->GoTo(At(0, 0, 0), 7, false, nullptr, nullptr));
    int32_t nullCalls = 0;
    Ref<System::ActionOf<LevelRuntime>> handler = System::ActionOf<LevelRuntime>::FromLambda([&nullCalls](Ref<LevelRuntime> runtime) { nullCalls += !runtime; });
    EXPECT_FALSE(director->GoTo(At(0, 1, 0), 7, false, handler, handler));
    EXPECT_EQ(nullCalls, 2);
    RunFrames(4);
    EXPECT_EQ(StartedRun(director->get_CurrentLevel()), "0.0.0.-1 kind 7 rewards on");
    EXPECT_TRUE(director->levelRecords->GetOrAddRecord(At(0, 0, 0))->visited);
}

TEST_F(LevelFlowTest, AMapInABundleLoadsThroughTheContentLoader)
{
    Ref<MapRecord> map = database->GetMap(1, 0);
    map->bundleName = Str("forest");
    map->bundleAssetName = Str("forest-map0");
    GameTests::ContentDouble::Install();
    Ref<GameObject> loaded = New<GameObject>(Str("forest-map0"));
    loaded->AddComponent<LevelRuntime>();
    Ref<ContentLoader> loader = ContentLoader::get_Instance();
    loader->catalogue = Cast<AssetLocationTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AssetLocationTable>()));
    loader->catalogue->Add(Str("forest"), 1);
    GameTests::ContentDouble::ServeFile(GameTests::Scene().streamingAssetsPath + "/Bundles/forest", GameTests::ContentDouble::MakeBundle("forest-map0", loaded));
    director->GoTo(At(0, 1, 0), 7, false, nullptr, nullptr);
    RunFrames(4);
    EXPECT_EQ(StartedRun(director->get_CurrentLevel()), "");
    EXPECT_TRUE(director->get_IsTransitioning()) << "the transition waits for the bundle";

    // The platform has no manifest bundle, so the map's bundle loads without dependencies.
    for (int frame = 0; frame < 4; ++frame)
    {
        GameTests::ContentDouble::FinishFileLoads();
        loader->Update();
    }
    EXPECT_EQ(StartedRun(director->get_CurrentLevel()), "0.1.0.-1 kind 7 rewards on");
    EXPECT_FALSE(director->get_IsTransitioning());
}

TEST_F(LevelFlowTest, AMapWhoseBundleIsMissingEndsTheChangeWithAnError)
{
    Ref<MapRecord> map = database->GetMap(1, 0);
    map->bundleName = Str("absent");
    map->bundleAssetName = Str("absent-map0");
    GameTests::ContentDouble::Install();
    Ref<ContentLoader> loader = ContentLoader::get_Instance();
    loader->catalogue = Cast<AssetLocationTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AssetLocationTable>()));
    GameTests::TakeLogEntries();
    // Through the menu's level start, which waits for the change's completion.
    Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
    director->screenRoot = root;
    root->StartLevel(At(0, 1, 0), false, 0, 0, nullptr, 0);
    for (int frame = 0; frame < 40 && director->transition->get_IsBusy(); ++frame)
    {
        RunFrames(1);
        GameTests::ContentDouble::FinishFileLoads();
        loader->Update();
    }
    EXPECT_EQ(StartedRun(director->get_CurrentLevel()), "");
    EXPECT_FALSE(director->get_IsTransitioning()) << "the loading cover does not stay up";
    EXPECT_FALSE(root->flowFlag) << "the change's completion heard of no level";
    EXPECT_FALSE(director->transition->get_IsBusy()) << "the menu's transition ends too";
    bool logged = false;
    for (const std::string& line : GameTests::TakeLogEntries())
        logged = logged || line.find("absent-map0 of bundle absent could not be loaded") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LevelFlowTest, OnlyKindsFiveSixEightAndNineKeepTheMapStack)
{
    Ref<LevelRuntime> runtime = Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    for (int32_t kind = 0; kind <= 10; ++kind)
    {
        Ref<MapFrame> frame = New<MapFrame>();
        frame->checkpointIndex = 2;
        flow->mapStack = frame;
        flow->Begin(At(0, 0, 0), runtime, kind);
        const bool kept = kind == 5 || kind == 6 || kind == 8 || kind == 9;
        EXPECT_EQ(flow->get_MapStack().Get() == frame.Get(), kept) << kind;
        if (kept)
        {
            EXPECT_EQ(runtime->get_CheckpointNumber(), 2);
        }
    }
}

TEST_F(LevelFlowTest, RestartingWithoutAnAddressReloadsTheActiveScene)
{
    director->RestartAt(0, 8);
    EXPECT_EQ(Calls({"SceneManager."}), (Strings{"SceneManager.LoadScene level0"}));
    EXPECT_TRUE(Changes().empty());
    Enter(At(0, 0, 0), 7);
    Changes();
    director->get_LevelFlow()->SetCheckpoint(0);
    director->RestartAt(1, 8);
    EXPECT_EQ(Calls({"SceneManager."}), Strings{});
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 8 checkpoint 1"})) << "the current address again, at the index";
}

TEST_F(LevelFlowTest, ASecondCheckpointWithinFiveSecondsIsRefusedWhileItsMarkerLives)
{
    Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    GameTests::Scene().time = 6.0f;
    Ref<CheckpointElement> first = New<GameObject>(Str("cp1"))->AddComponent<CheckpointElement>();
    EXPECT_TRUE(flow->TryCheckpoint(first));
    EXPECT_TRUE(first->activated);
    GameTests::Scene().time = 9.0f;
    Ref<CheckpointElement> second = New<GameObject>(Str("cp2"))->AddComponent<CheckpointElement>();
    EXPECT_FALSE(flow->TryCheckpoint(second));
    EXPECT_FALSE(second->activated);
    GameTests::Scene().time = 11.0f;
    EXPECT_TRUE(flow->TryCheckpoint(second));
    ASSERT_TRUE(flow->get_MapStack());
    Ref<LevelAddress> resume;
    Ref<MapFrame> frame;
    EXPECT_TRUE(flow->GetResumePoint(resume, frame)) << "an accepted checkpoint is where the game resumes";
    EXPECT_EQ(LevelAddressText(resume)->ToUtf8(), "0.0.0.-1");
}

TEST_F(LevelFlowTest, FailureCodeTenLeavesAtOnceOthersAfterSevenTenths)
{
    Enter(At(0, 0, 0), 7);
    Changes();
    GameTests::TakeEngineCalls();
    director->OnLevelFailed(10);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 8 checkpoint 0"}));

    director->OnLevelFailed(1);
    EXPECT_EQ(Changes(), Strings{});
    RunActions(0.6f);
    EXPECT_EQ(Changes(), Strings{});
    RunActions(0.1f);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 8 checkpoint 0"}));
}

TEST_F(LevelFlowTest, StatusAnswers)
{
    EXPECT_TRUE(director->OnStatus(5));
    GameTests::TakeEngineCalls();
    director->transition->Cover();
    EXPECT_FALSE(director->OnStatus(3));
    for (int32_t frame = 0; frame < 20 && director->transition->get_IsBusy(); ++frame)
    {
        GameTests::Scene().unscaledTime += 0.5f;
        director->transition->Update();
    }
    EXPECT_FALSE(director->transition->get_IsBusy()) << "status 3 lets the held cover go";
    EXPECT_FALSE(director->OnStatus(1));
    EXPECT_FALSE(director->get_IsTransitioning()) << "no level runs, so nothing is left";
    Enter(At(0, 0, 0), 7);
    EXPECT_FALSE(director->OnStatus(1));
    EXPECT_TRUE(director->get_IsTransitioning()) << "status 1 leaves the running level";
    EXPECT_FALSE(director->OnStatus(99));
}

TEST_F(LevelFlowTest, TheGoalThresholdNeedsTenOfElevenParts)
{
    for (auto [items, threshold] : {std::pair{10, 10}, {0, 1}, {11, 11}, {20, 19}, {1, 1}})
        EXPECT_EQ(GameDirector::GoalThreshold(items), threshold) << items;
}

TEST_F(LevelFlowTest, ALevelEndReportsItsTotalsAndSavesTheRecord)
{
    Ref<LevelRuntime> runtime = Enter(At(0, 0, 0), 7);
    Ref<MapMenu> root = MapMenu::Attach(New<GameObject>(Str("screens")));
    director->screenRoot = root;
    runtime->ownCollection = LevelSnapshot::FromBits(7, {false, true, false});
    Ref<LevelResult> result = Finish(9);
    Ref<LevelRunState> child = New<LevelRunState>();
    child->ownCount = 2;
    result->runState->GetChildren()->Add(0, child);
    GameTests::TakeEngineCalls();
    director->OnLevelFinished(result);

    ASSERT_EQ(result->results->get_Count(), 1);
    Ref<GoalResult> total = (*result->results)[0];
    EXPECT_EQ(total->valueId, 6);
    EXPECT_EQ(total->target, 10.0f) << "the map's item count";
    EXPECT_EQ(total->current, 11.0f) << "own count and the sub-map's";
    EXPECT_TRUE(total->passed);
    EXPECT_EQ(total->goal->target, 10.0f);
    EXPECT_TRUE(total->changed);
    Ref<ProgressRecord> saved = director->levelRecords->GetOrAddRecord(At(0, 0, 0));
    EXPECT_TRUE(saved->completed);
    EXPECT_EQ(saved->collected, 2);

    // Records count: results after 2 s, as a first completion.
    RunActions(1.9f);
    EXPECT_FALSE(root->resultsHost->get_IsShowing());
    RunActions(0.1f);
    EXPECT_TRUE(root->resultsHost->get_IsShowing());
    EXPECT_EQ(root->resultsReturnKind, 2) << "a first completion";
}

TEST_F(LevelFlowTest, TheLevelsResultsShowThroughTheDirectorsScreenRoot)
{
    Enter(At(0, 0, 0), 7);
    Ref<MapMenu> root = MapMenu::Attach(New<GameObject>(Str("screens")));
    director->screenRoot = root;
    Ref<LevelResult> result = Finish(9);
    director->OnLevelFinished(result);
    RunActions(2.0f);
    EXPECT_TRUE(root->IsCurrent(root->resultsHost));
    EXPECT_TRUE(root->resultsHost->get_IsShowing());
    EXPECT_EQ(root->resultsReturnKind, 2) << "a first completion";

    director->screenRoot = nullptr;
    GameTests::TakeLogEntries();
    director->transition->ShowResults(At(0, 0, 0), result->results, 1);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << "without a screen root the results are logged as lost";
}

// The pause menu's leave button inside a sub-map quits the sub-map's run: the director leaves it
// at once for the map around it, without asking, whatever the sub-map's exit policy would ask.
TEST_F(LevelFlowTest, TheLeaveButtonInASubMapQuitsItsRunBackToTheParentMap)
{
    Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
    director->screenRoot = root;
    Enter(At(0, 0, 0), 7);
    Changes();
    ASSERT_TRUE(director->get_LevelFlow()->EnterSubMap(1, true));
    Changes();
    Ref<LevelRuntime> runtime = director->get_CurrentLevel();
    ASSERT_TRUE(runtime);
    runtime->exitPolicy = LevelRuntime::kExitAsk;
    Ref<UIManager> ui = As<UIManager>(root->uiManager);
    ui->leaveAtCheckpointRequested->Invoke(ui);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 5 checkpoint 0"}));
}

// The leave button outside a sub-map goes back to the map screen: a level left is no level
// finished, so the map's follow-up level does not load.
TEST_F(LevelFlowTest, TheLeaveButtonGoesBackToTheMapScreenNotOnToTheMapsFollowUpLevel)
{
    // The start-up's wait for a resume point would take the one the leave saves.
    Ref<System::Array<FrameCallback>> waiting = director->get_gameObject()->GetComponents<FrameCallback>();
    for (int32_t i = 0; i < waiting->get_Length(); ++i)
        RederEngine::Object::DestroyImmediate((*waiting)[i]);
    Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
    director->screenRoot = root;
    database->GetMap(0, 0)->nextAddress = At(0, 1, 0);
    Enter(At(0, 0, 0), 7);
    Ref<UIManager> ui = As<UIManager>(root->uiManager);
    ui->leaveRequested->Invoke(ui);
    for (int32_t frame = 0; frame < 60 && director->transition->get_IsBusy(); ++frame)
        RunFrames(1);
    EXPECT_FALSE(director->transition->get_IsBusy());
    EXPECT_FALSE(director->get_CurrentLevel()) << "no level follows one that was left";
    EXPECT_TRUE(root->IsCurrent(root->mapScreen));
}

// A finished level's way back to a map with a follow-up level loads that level, and the UI manager
// shows over it, as over every level the menu loads.
TEST_F(LevelFlowTest, TheWayBackFromAFinishedLevelLoadsTheMapsFollowUpLevelUnderTheUiManager)
{
    Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
    director->screenRoot = root;
    database->GetMap(0, 0)->nextAddress = At(0, 1, 0);
    Enter(At(0, 0, 0), 7);
    root->ShowResults(New<System::Collections::Generic::List<GoalResult>>(), 2);
    root->resultsHost->window->OnPrimaryButton();
    for (int32_t frame = 0; frame < 60 && director->transition->get_IsBusy(); ++frame)
        RunFrames(1);
    EXPECT_FALSE(director->transition->get_IsBusy());
    EXPECT_TRUE(LevelAddress::OperatorEquals(director->get_CurrentAddress(), At(0, 1, 0)));
    EXPECT_TRUE(root->IsCurrent(root->uiManager)) << "not the results any more";
}

// A resume point saved under other level lists names a map the database does not have: the flow
// has no resume point (with a warning), and continuing goes to the map screen.
TEST_F(LevelFlowTest, AResumePointTheDatabaseDoesNotHoldIsIgnoredAndContinuingGoesToTheMap)
{
    Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
    director->screenRoot = root;
    Ref<LevelFlow> flow = director->get_LevelFlow();
    flow->SaveStartPosition(New<MapFrame>(), At(0, 7, 9));
    GameTests::TakeLogEntries();
    Ref<LevelAddress> resume;
    Ref<MapFrame> frame;
    EXPECT_FALSE(flow->GetResumePoint(resume, frame));
    EXPECT_FALSE(resume);
    EXPECT_FALSE(flow->GetResumePoint(resume, frame));
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << "asked again (the start-up asks every frame), it is logged once";
    root->set_AllowDirectStart(true);
    root->Continue();
    for (int32_t step = 0; step < 60 && director->transition->get_IsBusy(); ++step)
        RunFrames(1);
    EXPECT_TRUE(root->IsCurrent(root->mapScreen));
    EXPECT_FALSE(director->get_CurrentLevel());
}

TEST_F(LevelFlowTest, TheMapScreensChosenLevelLoadsBehindTheTransitionWithTheUiManagerOverIt)
{
    Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
    director->screenRoot = root;
    As<MapScreenHost>(root->mapScreen)->RaiseLevelChosen(At(0, 1, 0));
    EXPECT_TRUE(director->transition->get_IsBusy());
    for (int32_t frame = 0; frame < 40 && director->transition->get_IsBusy(); ++frame)
        RunFrames(1);
    EXPECT_FALSE(director->transition->get_IsBusy());
    ASSERT_TRUE(director->get_CurrentLevel());
    EXPECT_TRUE(LevelAddress::OperatorEquals(director->get_CurrentAddress(), At(0, 1, 0)));
    EXPECT_EQ(StartedRun(director->get_CurrentLevel()), "0.1.0.-1 kind 0 rewards on");
    EXPECT_TRUE(root->IsCurrent(root->uiManager)) << "the UI manager shows whenever a level runs";
}

TEST_F(LevelFlowTest, ATouchedCheckpointFilesItsRecordInTheRunStateSavesAndFliesItsTokenInLater)
{
    Ref<LevelRuntime> runtime = Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    // The token flies in through the UI manager's second overlay, which shows when it starts.
    Ref<GameObject> overlayObject = New<GameObject>(Str("Overlay"));
    Ref<HudOverlay> overlay = overlayObject->AddComponent<HudOverlay>();
    overlay->canvasGroup = overlayObject->AddComponent<RederEngine::CanvasGroup>();
    overlay->slotIcons = System::Array<RederEngine::UI::Image>::New(1);
    (*overlay->slotIcons)[0] = New<GameObject>(Str("Slot"))->AddComponent<RederEngine::UI::Image>();
    overlay->Start();
    Ref<UIManager> manager = New<GameObject>(Str("Manager"))->AddComponent<UIManager>();
    overlay->Attach(manager);
    manager->overlayB = overlay;
    Rooted<UIManager> savedManager(StaticsOf<UIManager>().instance.Get());
    StaticsOf<UIManager>().instance = manager;
    // A touched checkpoint far enough from the last one reaches the director through the runtime.
    struct Case
    {
        bool token;
        bool showToken;
        bool fliesIn;
    };
    float now = 10.0f;
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}})
    {
        SCOPED_TRACE(c.token * 10 + c.showToken);
        Ref<CheckpointElement> marker = New<GameObject>(Str("cp"))->AddComponent<CheckpointElement>();
        marker->key = 4;
        marker->token = c.token;
        marker->showToken = c.showToken;
        marker->order = 1;
        marker->runtime = runtime;
        Ref<LevelRunState> record = marker->get_Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->flagged, c.token);
        GameTests::Scene().time = now += 6.0f;
        marker->OnInput(0, nullptr);
        EXPECT_TRUE(marker->activated);
        EXPECT_EQ(runtime->get_RunState()->GetChildren()->get_Item(4).Get(), record.Get());
        EXPECT_EQ(record->parent.Get(), runtime->get_RunState().Get());
        ASSERT_TRUE(flow->get_MapStack());
        EXPECT_EQ(flow->get_MapStack()->checkpointIndex, 2);
        overlayObject->SetActive(false);
        GameTests::Scene().deltaTime = 1.4f;
        runtime->Update();
        EXPECT_FALSE(overlayObject->get_activeSelf());
        GameTests::Scene().deltaTime = 0.1f;
        runtime->Update();
        GameTests::Scene().deltaTime = 0.0f;
        EXPECT_EQ(overlayObject->get_activeSelf(), c.fliesIn);
    }

    // A checkpoint without a key keeps no record and files nothing.
    Ref<CheckpointElement> plain = New<GameObject>(Str("plain"))->AddComponent<CheckpointElement>();
    plain->runtime = runtime;
    EXPECT_FALSE(plain->get_Record());
    GameTests::Scene().time = now += 6.0f;
    plain->OnInput(0, nullptr);
    EXPECT_EQ(runtime->get_RunState()->GetChildren()->get_Count(), 1);
    StaticsOf<UIManager>().instance = savedManager.Get();

    // A continuation for a runtime that is gone or replaced stores nothing.
    Ref<LevelRunState> late = New<LevelRunState>();
    Ref<LevelRuntime> other = New<GameObject>(Str("other"))->AddComponent<LevelRuntime>();
    flow->OnCheckpointStored(other, 5, late, true, {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(runtime->get_RunState()->GetChildren()->ContainsKey(5));
    EXPECT_FALSE(late->parent);
}

TEST_F(LevelFlowTest, LevelEndWaitsByStepRecordsAndSubMap)
{
    struct Case
    {
        bool nextStep;
        int32_t flags;
        float wait;
    };
    for (const Case& c : {Case{true, 0, 0.0f}, Case{false, 0, 2.0f}, Case{false, 1, 1.0f}})
    {
        SCOPED_TRACE(c.wait);
        SetUp();
        database->GetMap(0, 0)->flags = c.flags;
        Enter(At(0, 0, 0), 7);
        Ref<MapMenu> root = MapMenu::Attach(director->get_gameObject());
        director->screenRoot = root;
        // Counted records show the results; otherwise the screen root goes on to the map.
        auto endShown = [&] { return root->IsCurrent(root->resultsHost) || director->transition->get_IsBusy(); };
        director->OnLevelFinished(Finish(0, c.nextStep));
        if (c.wait > 0.0f)
        {
            RunActions(c.wait - 0.05f);
            EXPECT_FALSE(endShown());
        }
        RunActions(0.05f);
        EXPECT_TRUE(endShown());
        EXPECT_EQ(root->IsCurrent(root->resultsHost), c.flags == 0);
        TearDown();
    }
}

TEST_F(LevelFlowTest, ASubMapsRunStateHangsUnderTheMapLeftBehindWithTheFlagGiven)
{
    for (const bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        SetUp();
        Ref<LevelRunState> left = Enter(At(0, 0, 0), 7)->get_RunState();
        ASSERT_TRUE(left);
        left->flagged = !keep;
        ASSERT_TRUE(director->get_LevelFlow()->EnterSubMap(1, keep));
        RunChange();
        Ref<LevelRuntime> entered = director->get_CurrentLevel();
        ASSERT_TRUE(entered && entered->get_RunState());
        EXPECT_EQ(entered->get_RunState()->parent.Get(), left.Get());
        EXPECT_EQ(entered->get_RunState()->flagged, keep);
        TearDown();
    }
}

TEST_F(LevelFlowTest, InASubMapTheEndStepReturnsToTheParentMap)
{
    Ref<LevelRuntime> runtime = Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    Changes();
    EXPECT_TRUE(flow->EnterSubMap(1, true));
    EXPECT_EQ(Changes(), (Strings{"0.0.0.1 kind 5 checkpoint 0"}));
    runtime = director->get_CurrentLevel();
    ASSERT_TRUE(runtime);
    EXPECT_EQ(LevelAddressText(flow->address)->ToUtf8(), "0.0.0.1") << "the sub-map's run has started";
    runtime->exitPolicy = LevelRuntime::kExitRefuse;
    director->OnLevelFinished(Finish(0));
    RunActions(2.9f);
    EXPECT_EQ(Changes(), Strings{});
    RunActions(0.1f);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 5 checkpoint 0"}));
}

TEST_F(LevelFlowTest, LeavingASubMapReturnsToItsParentAndStayingRestartsIt)
{
    const std::string back = "0.0.0.-1 kind 5 checkpoint 0";
    const std::string again = "0.0.0.1 kind 8 checkpoint 0";
    const struct
    {
        int32_t policy;
        bool confirmed;
        std::string expected; // empty: the player is asked
    } cases[] = {
        {LevelRuntime::kExitAccept, false, back},
        {LevelRuntime::kExitRefuse, true, again},
        {LevelRuntime::kExitAsk, true, back},
        {LevelRuntime::kExitAsk, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.policy * 10 + c.confirmed);
        SetUp();
        Enter(At(0, 0, 0), 7);
        Changes();
        Ref<LevelFlow> flow = director->get_LevelFlow();
        ASSERT_TRUE(flow->EnterSubMap(1, true));
        Changes();
        Ref<LevelRuntime> runtime = director->get_CurrentLevel();
        ASSERT_TRUE(runtime);
        runtime->exitPolicy = c.policy;
        director->LeaveLevel(c.confirmed);
        if (c.expected.empty())
        {
            EXPECT_EQ(Changes(), Strings{});
            Ref<Notice> notice = StaticsOf<Notice>().instance;
            ASSERT_TRUE(notice && notice->lastHandler);
            notice->lastHandler->Invoke(1);
            EXPECT_EQ(Changes(), (Strings{again}));
            notice->lastHandler->Invoke(0);
            EXPECT_EQ(Changes(), (Strings{back}));
        }
        else
            EXPECT_EQ(Changes(), (Strings{c.expected}));
        TearDown();
    }
}

TEST_F(LevelFlowTest, ForwardersReachTheRunningLevelAndTheLoadersHandlerOnlyWhenPresent)
{
    director->ForwardObject(Box(LevelRuntime::kFinishInput), nullptr); // no level runs: nothing to reach
    Ref<LevelRuntime> level = Enter(At(0, 0, 0), 7);
    ASSERT_TRUE(level->get_IsRunning());
    GameTests::TakeLogEntries();
    director->ForwardObject(New<System::Object>(), New<System::Object>());
    director->ForwardRequest(Box(3.0f), nullptr);
    EXPECT_TRUE(level->get_IsRunning()) << "only input ids reach the level";
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 2u) << "each dropped request is logged";
    director->ForwardRequest(Box(LevelRuntime::kFinishInput), nullptr);
    EXPECT_EQ(level->state, LevelRuntime::kEnded) << "the finish input ends the run";

    Ref<System::Object> query = New<System::Object>();
    ContentLoader::get_Instance()->currentHandler = nullptr;
    GameDirector::ForwardContentRequest(query);
    EXPECT_FALSE(GameDirector::ForwardContentQuery(query));
    Ref<GameTests::ContentHandlerProbe> probe = New<GameTests::ContentHandlerProbe>();
    probe->answer = true;
    ContentLoader::get_Instance()->currentHandler = probe;
    GameDirector::ForwardContentRequest(query);
    EXPECT_TRUE(GameDirector::ForwardContentQuery(query));
    EXPECT_EQ(probe->lastRequest, query);
    EXPECT_EQ(probe->lastQuery, query);
    ContentLoader::get_Instance()->currentHandler = nullptr;
}

TEST_F(LevelFlowTest, HoldAtLevelEndKeepsTheFinishedLevelOnScreen)
{
    director->modeSettings->holdAtLevelEnd = true;
    Enter(At(0, 0, 0), 7);
    director->OnLevelFinished(Finish(3));
    RunActions(5.0f);
    EXPECT_FALSE(director->transition->get_IsBusy()) << "no change of level begins";
}

TEST_F(LevelFlowTest, ACheckpointOnAnAddressedMapMakesTheNewestFrameAndReplacesTheResumeRecord)
{
    Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    flow->mapStack = nullptr;
    flow->SetCheckpoint(3);
    Ref<MapFrame> head = flow->get_MapStack();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->checkpointIndex, 3);
    ASSERT_TRUE(head->carried);
    Ref<RunSnapshot> first = head->carried;
    Ref<LevelAddress> resume;
    Ref<MapFrame> frame;
    ASSERT_TRUE(flow->GetResumePoint(resume, frame));
    EXPECT_EQ(frame.Get(), head.Get());
    flow->SetCheckpoint(4);
    EXPECT_EQ(flow->get_MapStack().Get(), head.Get()) << "the same frame moves on";
    EXPECT_EQ(head->checkpointIndex, 4);
    EXPECT_NE(head->carried.Get(), first.Get()) << "a fresh capture";
    EXPECT_EQ(LevelFlow::get_QuickNode().Get(), nullptr);
}

TEST_F(LevelFlowTest, ACheckpointWithoutAnAddressChangesOnlyTheQuickFrame)
{
    Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    flow->mapStack = nullptr;
    flow->address = nullptr;
    flow->SetCheckpoint(3);
    EXPECT_FALSE(flow->get_MapStack());
    ASSERT_TRUE(LevelFlow::get_QuickNode());
    EXPECT_TRUE(LevelFlow::get_QuickNode()->carried);
    Ref<LevelAddress> resume;
    Ref<MapFrame> frame;
    EXPECT_FALSE(flow->GetResumePoint(resume, frame)) << "nothing stored";
}

TEST_F(LevelFlowTest, AFailedTryCountsInTheSnapshotTheNextTryResumesFrom)
{
    Ref<LevelRuntime> level = Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    flow->SetCheckpoint(1);
    Ref<RunSnapshot> carried = flow->get_MapStack()->carried;
    ASSERT_TRUE(carried && carried->runState);
    const int32_t attempts = carried->runState->runValue;
    ASSERT_TRUE(level->get_IsRunning());
    level->FailWithCode1();
    EXPECT_EQ(carried->runState->runValue, attempts + 1);
    Ref<LevelAddress> resume;
    Ref<MapFrame> frame;
    ASSERT_TRUE(flow->GetResumePoint(resume, frame)) << "the counted frame is the resume point";
    EXPECT_EQ(frame.Get(), flow->get_MapStack().Get());

    // Without a stored frame there is nothing to count into, and nothing breaks.
    Ref<LevelRuntime> again = Enter(At(0, 0, 0), 7);
    flow->mapStack = nullptr;
    again->FailWithCode1();
    EXPECT_FALSE(again->get_IsRunning());
}

TEST_F(LevelFlowTest, WhatASubMapKeptWhenLeftReachesItsSlotOfTheLevelRecord)
{
    Enter(At(0, 0, 0), 7);
    Ref<LevelFlow> flow = director->get_LevelFlow();
    // The start-up's resume watch takes the first stored frame over and resumes there.
    flow->SetCheckpoint(0);
    RunFrames(1);
    Changes();
    ASSERT_TRUE(flow->EnterSubMap(1, true));
    Changes();
    Ref<LevelRuntime> sub = director->get_CurrentLevel();
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(1);
    (*objects)[0] = GameTests::BitsParticipant::Make({true, false, false}); // two of three taken
    sub->stateRegistry = New<LevelStateRegistry>(objects);
    flow->ExitSubMap(true, true);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 5 checkpoint 0"}));

    director->OnLevelFinished(Finish(0));
    Ref<ProgressRecord> saved = director->levelRecords->GetOrAddRecord(At(0, 0, 0));
    ASSERT_EQ(saved->snapshots->get_Length(), 3) << "the map and its two sub-maps";
    EXPECT_TRUE((*saved->snapshots)[1]->IsEmpty()) << "sub-map 0 was never left";
    EXPECT_EQ((*saved->snapshots)[2]->CountCleared(), 2);
    EXPECT_EQ(saved->collected, 2);
}

TEST_F(LevelFlowTest, ARestartFromACheckpointResumesTheCapturedRun)
{
    Ref<LevelRuntime> level = Enter(At(0, 0, 0), 7);
    Changes();
    Ref<LevelFlow> flow = director->get_LevelFlow();
    level->SetStartPosition(3.0f, 4.0f);
    level->set_CheckpointNumber(1);
    level->choiceAnswered = true;
    GameTests::Scene().time += 5.0f;
    flow->SetCheckpoint(1);
    flow->Restart(8);
    Changes();
    Ref<LevelRuntime> again = director->get_CurrentLevel();
    ASSERT_TRUE(again && again.Get() != level.Get());
    EXPECT_EQ(again->respawnPosition.x, 3.0f);
    EXPECT_EQ(again->respawnPosition.y, 4.0f);
    EXPECT_TRUE(again->choiceAnswered);
    EXPECT_NEAR(again->get_ElapsedTime(), 5.0f, 1e-4f) << "the elapsed time goes on";
    EXPECT_EQ(again->get_CheckpointNumber(), 1);
}

TEST_F(LevelFlowTest, TheDirectorsGearValidatorLetsTheStationsHandOverKnownItems)
{
    Ref<LevelRuntime> level = Enter(At(0, 0, 0), 7);
    ASSERT_TRUE(level->gearValidator);
    EXPECT_TRUE(level->gearValidator->Invoke(0, 0, nullptr));
    EXPECT_TRUE(level->gearValidator->Invoke(1, 3, nullptr)) << "no catalogue to check against";
    EXPECT_FALSE(level->gearValidator->Invoke(2, 0, nullptr)) << "only throw and pound gear";
    EXPECT_FALSE(level->gearValidator->Invoke(0, -1, nullptr));
}

TEST(MapFrame, MarkAllReachedSetsEveryFrameOfTheChain)
{
    Ref<MapFrame> first = New<MapFrame>();
    Ref<MapFrame> second = New<MapFrame>();
    Ref<MapFrame> third = New<MapFrame>();
    second->parent = first;
    third->parent = second;
    MapFrame::MarkAllReached(third);
    for (const Ref<MapFrame>& frame : {first, second, third})
        EXPECT_TRUE(frame->get_Reached());
    Ref<MapFrame> other = New<MapFrame>();
    MapFrame::MarkAllReached(second);
    EXPECT_FALSE(other->get_Reached());
}

TEST_F(LevelFlowTest, ARetryReturnsToTheFrameBehindAtItsCheckpointOrRestartsKeepingTheRunValues)
{
    Enter(At(0, 0, 0), 7);
    Changes();
    Ref<LevelFlow> flow = director->get_LevelFlow();
    Ref<MapFrame> behind = New<MapFrame>();
    behind->checkpointIndex = 2;
    flow->mapStack = New<MapFrame>();
    flow->mapStack->parent = behind;
    flow->OnRetryAnswer(true);
    EXPECT_EQ(flow->get_MapStack().Get(), behind.Get());
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 5 checkpoint 2"}));

    flow->OnRetryChosen(true);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 5 checkpoint 0"})) << "no frame behind: a restart";
    Ref<LevelRunState> old = director->get_CurrentLevel()->get_RunState();
    old->flagged = true;
    flow->OnRetryChosen(false);
    EXPECT_EQ(Changes(), (Strings{"0.0.0.-1 kind 5 checkpoint 0"}));
    EXPECT_TRUE(director->get_CurrentLevel()->get_RunState()->flagged) << "the restarted run keeps the run values";
}

TEST_F(LevelFlowTest, TheRetryButtonGoesOnByTheRetryModeAskingThePlayerInModeZero)
{
    Enter(At(0, 0, 0), 7);
    Changes();
    Ref<LevelFlow> flow = director->get_LevelFlow();
    Ref<UIManager> manager = New<GameObject>(Str("Manager"))->AddComponent<UIManager>();
    // An open dialog keeps the retry question queued, where the test answers it.
    Ref<ChoiceDialog> dialog = New<GameObject>(Str("Dialog"))->AddComponent<ChoiceDialog>();
    dialog->state = ChoiceDialog::kOpen;
    Rooted<ChoiceDialog> savedDialog(ChoiceDialog::get_Instance().Get());
    ChoiceDialog::set_Instance(dialog);
    int32_t restarts = 0;
    StaticsOf<UIManager>().restartHandler = System::Action::FromLambda([&restarts] { ++restarts; });
    auto frameBehind = [&] {
        Ref<MapFrame> behind = New<MapFrame>();
        behind->checkpointIndex = 2;
        flow->mapStack = New<MapFrame>();
        flow->mapStack->parent = behind;
    };
    struct Case
    {
        int32_t mode;
        int32_t answer; // -1: no question
        Strings changes;
    };
    const Strings toCheckpoint{"0.0.0.-1 kind 5 checkpoint 2"};
    const Strings fromStart{"0.0.0.-1 kind 5 checkpoint 0"};
    for (const Case& c : {Case{LevelFlow::kRetryToCheckpoint, -1, toCheckpoint}, Case{LevelFlow::kRetryRestart, -1, fromStart},
                          Case{LevelFlow::kRetryAsk, 0, toCheckpoint}, Case{LevelFlow::kRetryAsk, 1, fromStart}, Case{7, -1, {}}})
    {
        SCOPED_TRACE(c.mode * 10 + c.answer);
        frameBehind();
        flow->retryMode = c.mode;
        manager->OnRetryPressed();
        if (c.answer >= 0)
        {
            ASSERT_EQ(dialog->queue->get_Count(), 1);
            Ref<ChoiceRequest> question = dialog->queue->Dequeue();
            EXPECT_EQ(question->title->ToUtf8(), LevelFlow::kRetryTitleKey);
            EXPECT_EQ(question->options->get_Length(), 2);
            EXPECT_TRUE(Changes().empty()) << "nothing reloads before the answer";
            question->onChoice->Invoke(c.answer);
        }
        EXPECT_EQ(Changes(), c.changes);
        EXPECT_EQ(dialog->queue->get_Count(), 0);
    }
    EXPECT_EQ(restarts, 0);

    // Skipping the question counts as a return to the checkpoint.
    frameBehind();
    flow->retryMode = LevelFlow::kRetryAsk;
    flow->Retry(true);
    EXPECT_EQ(Changes(), toCheckpoint);

    // Without a frame behind the newest one the button restarts through the shared handler.
    flow->mapStack = New<MapFrame>();
    manager->OnRetryPressed();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(Changes().empty());
    StaticsOf<UIManager>().restartHandler = nullptr;
    ChoiceDialog::set_Instance(savedDialog.Get());
}

TEST_F(LevelFlowTest, OnlyAMapEnteredAfreshOpensTheGoalsPanel)
{
    Ref<UIManager> ui = As<UIManager>(director->screenRoot->uiManager);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(ui));
    Ref<GameObject> panelObject = New<GameObject>(Str("Goals"));
    ui->objectivesPanel = panelObject->AddComponent<LevelGoalsPanel>();
    ui->objectivesPanel->canvasGroup = panelObject->AddComponent<RederEngine::CanvasGroup>();
    for (int32_t kind : {0, 2, 4, 1, 8, 9})
    {
        SCOPED_TRACE(kind);
        panelObject->SetActive(false);
        Enter(At(0, 0, 0), kind);
        EXPECT_EQ(panelObject->get_activeSelf(), LevelRuntime::IsFreshEntry(kind));
    }
}
} // namespace
} // namespace DirectorTests
