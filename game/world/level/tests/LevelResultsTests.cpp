// The level run's statistics: what a level end reports into the tracker, kind by kind, and the
// entries it saves under the address's key.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace fs = std::filesystem;

class LevelResultsTest : public testing::Test
{
protected:
    // One accumulating statistic per kind 0 to 5, each with one goal.
    void SetUp() override
    {
        GameTests::ResetScene();
        root = fs::temp_directory_path() / ("level-results-" + std::to_string(::getpid()));
        fs::create_directories(root);
        RuntimeAllowFileFolder(root.string());
        GameTests::SetPersistentDataPath(root.string());
        Ref<ValueDefinitions> definitions = New<ValueDefinitions>();
        definitions->list = New<ValueDefinitionList>();
        tracker = New<GoalTracker>();
        tracker->goals = System::Array<GoalDefinition>::New(6);
        for (int32_t kind = 0; kind < 6; ++kind)
        {
            Ref<ValueDefinition> definition = New<ValueDefinition>();
            definition->kind = 2;
            definition->mergeMode = 3;
            definition->counterKey = kind;
            definitions->list->Add(definition);
            Ref<GoalDefinition> goal = New<GoalDefinition>();
            goal->target = 100.0f;
            goal->valueId = kind;
            (*tracker->goals)[kind] = goal;
        }
        store = ValueStore::Open(Str("values"), definitions, Str("player-1"), nullptr, false, true);
        runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
        runtime->statsTracker = tracker;
        runtime->statisticsStore = store;
        runtime->address = New<LevelAddress>(0, 1, 2);
        runtime->runState = New<LevelRunState>();
        tracker->Build(store);
    }
    void TearDown() override
    {
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    float Counted(int32_t kind) { return (*tracker->goals)[kind]->get_Current(); }

    fs::path root;
    Ref<GoalTracker> tracker;
    Ref<ValueStore> store;
    Ref<LevelRuntime> runtime;
};

TEST_F(LevelResultsTest, TheRunIsReportedKindByKindAndSavedUnderTheAddressKey)
{
    Ref<LevelRunState> run = runtime->runState;
    run->runValue = 4; // attempts
    run->tallyC = 3;
    run->collectedSlots->Add(0);
    run->collectedSlots->Add(2);
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<LevelRunState> child = New<LevelRunState>();
        child->flagged = i < 2;
        child->returned = true;
        run->GetChildren()->Add(i, child);
    }
    runtime->startTime = 0.0f;
    GameTests::Scene().time = 12.0f;
    runtime->CollectResults();
    runtime->CollectResults(); // the counters start over each time
    EXPECT_EQ(Counted(5), 4.0f);
    EXPECT_EQ(Counted(0), 1.0f);
    EXPECT_EQ(Counted(1), 3.0f);
    EXPECT_EQ(Counted(2), 5.0f) << "bits 0 and 2";
    EXPECT_EQ(Counted(3), 2.0f) << "the two finished sub-maps";
    EXPECT_EQ(Counted(4), 12.0f);

    EXPECT_EQ(LevelRuntime::FinishedWeightReports(2.5f), 3);
    EXPECT_EQ(LevelRuntime::FinishedWeightReports(0.0f), 0);
    EXPECT_EQ(LevelRuntime::FinishedWeightReports(1.0f), 1);

    // The director hears of the end after the level's own listeners, with the same results.
    Ref<LevelEndInfo> ended;
    Ref<LevelResult> finished;
    runtime->ended = LevelEndHandler::FromLambda([&ended](Ref<LevelEndInfo> info) { ended = info; });
    runtime->finished = System::ActionOf<LevelResult>::FromLambda([&](Ref<LevelResult> result) {
        EXPECT_TRUE(ended) << "after ended";
        finished = result;
    });
    runtime->state = LevelRuntime::kRunning;
    runtime->EndLevel(2);
    ASSERT_TRUE(ended);
    auto results = As<System::Collections::Generic::List<GoalResult>>(ended->results);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->get_Count(), 6);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->results.Get(), results.Get());
    EXPECT_EQ(finished->runtime.Get(), runtime.Get());
    EXPECT_EQ(finished->runState.Get(), run.Get());
    EXPECT_FALSE(finished->nextStep) << "only an immediate end skips the director's wait";
    float value = 0.0f;
    EXPECT_TRUE(store->TryGetStored(Str("0.1.2.-1"), 1, value));
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(tracker->HasCounter(0)) << "saved once";
}

TEST_F(LevelResultsTest, CountersCountInEveryStateAndRaiseTheirEvents)
{
    int32_t added = 0, advanced = 0;
    runtime->collectedAdded = System::ActionOf<int32_t>::FromLambda([&added](int32_t amount) { added += amount; });
    runtime->tallyAdvanced = System::ActionOf<LevelRuntime>::FromLambda([&advanced](Ref<LevelRuntime>) { ++advanced; });
    runtime->state = LevelRuntime::kEnded;
    runtime->AddCollected(3);
    runtime->AddOneCollected();
    runtime->AdvanceTallyA();
    runtime->AdvanceTallyB();
    EXPECT_EQ(runtime->runState->ownCount, 4);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(runtime->runState->tallyA, 1);
    EXPECT_EQ(advanced, 1);
    EXPECT_EQ(runtime->runState->tallyB, 1) << "tallyB raises nothing";
}
} // namespace
