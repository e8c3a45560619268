// Statistics with thresholds and the completion tallies of a finished map, on the director's small
// game: what each reports, in order, and what the shared record keeps.
#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <sstream>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/director/tests/DirectorTestFixture.h"
#include "game/session/values/GoalTracker.h"
#include "game/framework/holders/AccessorEntry.h"
#include "game/session/progress/CompletionTally.h"
#include "game/session/progress/StatAchievements.h"
#include "game/session/interfaces/SocialService.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
using DirectorTests::At;
using Strings = std::vector<std::string>;
using Results = System::Collections::Generic::List<GoalResult>;

class TallyTest : public DirectorTests::DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        StaticsOf<StatAchievements>().instance = nullptr;
        StartQuietly();
        // Reports reach an offline back end that keeps them; its sign-in succeeds at once.
        SocialService::get_Instance()->InitWith(New<RecordingBackend>(New<OfflineUser>(Str("tester"))));
        RecordingBackend::Reports().clear();
        stats = Cast<StatAchievements>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<StatAchievements>()));
        stats->Register();
    }
    void TearDown() override
    {
        StaticsOf<StatAchievements>().instance = nullptr;
        DirectorTest::TearDown();
    }

    // Defines statistic `index` (free slots before it stay free).
    void Define(int32_t index, const char* id, std::initializer_list<float> thresholds, bool reachOnly = false)
    {
        Ref<StatDefinition> definition = New<StatDefinition>();
        definition->id = Str(id);
        definition->thresholds = System::Array<float>::New(static_cast<int32_t>(thresholds.size()));
        int32_t i = 0;
        for (float t : thresholds)
            (*definition->thresholds)[i++] = t;
        definition->reachOnly = reachOnly;
        std::vector<int32_t> fillers;
        while (stats->definitions->get_Count() < index)
            fillers.push_back(stats->definitions->Add(nullptr));
        stats->definitions->Add(definition);
        for (int32_t filler : fillers)
            stats->definitions->RemoveAt(filler);
    }

    // The reports since the last look, without their service's name.
    // Progress as the fraction the tallies computed (the service reports percent).
    Strings Reports()
    {
        const std::string prefix = SocialService::kIdentifierPrefix;
        Strings reports;
        for (const std::string& report : RecordingBackend::Reports())
        {
            std::istringstream in(report);
            std::string kind, id, value;
            in >> kind >> id >> value;
            if (id.rfind(prefix, 0) == 0)
                id = id.substr(prefix.size());
            if (kind == "ReportProgress")
            {
                char buffer[32];
                const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(std::stod(value) / 100.0));
                value.assign(buffer, end.ptr);
            }
            reports.push_back(kind + " " + id + " " + value);
        }
        RecordingBackend::Reports().clear();
        return reports;
    }

    static Ref<GoalResult> Result(int32_t kind, float runValue, bool passed = false)
    {
        Ref<GoalResult> result = New<GoalResult>();
        result->valueId = kind;
        result->current = runValue;
        result->passed = passed;
        result->changed = true;
        result->target = 100.0f;
        result->previous = std::nanf("");
        return result;
    }

    Ref<StatAchievements> stats;
};

TEST_F(TallyTest, EachThresholdReportsItsShareUnderItsOwnId)
{
    Define(0, "single", {4});
    Define(1, "pair", {10, 50});
    stats->BeginUpdate();
    stats->SetStat(0, 2);
    stats->SetStat(1, 20);
    stats->EndUpdate();
    EXPECT_EQ(Reports(), (Strings{"ReportProgress single 0.5", "ReportProgress pair_1 2", "ReportProgress pair_2 0.4"}));
}

TEST_F(TallyTest, AReachOnlyThresholdReportsAllOrNothingUntilRefreshed)
{
    Define(0, "reach", {10}, true);
    stats->BeginUpdate();
    stats->SetStat(0, 10);
    stats->SetStat(0, 9.5f);
    stats->RefreshStat(0);
    stats->EndUpdate();
    EXPECT_EQ(Reports(), (Strings{"ReportProgress reach 1", "ReportProgress reach 0", "ReportProgress reach 0.95"}));
}

TEST_F(TallyTest, AddingPastTheRecordsListGrowsItWithZerosAndStoresItOnClose)
{
    Define(3, "third", {1});
    director->GetSharedRecord()->counters->Clear();
    stats->BeginUpdate();
    stats->AddToStat(3, 2);
    stats->AddToStat(3, 0.5f);
    stats->EndUpdate();
    EXPECT_FALSE(stats->stats);
    Ref<SharedProgressRecord> stored = director->GetSharedRecord();
    ASSERT_EQ(stored->counters->get_Count(), 4);
    EXPECT_EQ((Strings{std::to_string((*stored->counters)[0]), std::to_string((*stored->counters)[2]), std::to_string((*stored->counters)[3])}),
              (Strings{"0.000000", "0.000000", "2.500000"}));
}

TEST_F(TallyTest, TheGamesCountsAddToTheirStatisticAndNeedTheStatisticsAsset)
{
    Define(9, "falls", {4});
    CompletionTallies::Count(9, 1);
    CompletionTallies::Count(9, 2);
    EXPECT_EQ(Reports(), (Strings{"ReportProgress falls 0.25", "ReportProgress falls 0.75"}));
    EXPECT_EQ((*director->GetSharedRecord()->counters)[9], 3.0f);

    StaticsOf<StatAchievements>().instance = nullptr;
    CompletionTallies::Count(9, 1);
    CompletionTallies::Update(New<LevelAddress>(0, 0, 0), New<System::Collections::Generic::List<GoalResult>>(), 1);
    EXPECT_EQ(Reports(), Strings{}) << "no statistics asset: nothing counted or reported";
    EXPECT_EQ((*director->GetSharedRecord()->counters)[9], 3.0f);
}

TEST_F(TallyTest, AStatisticWithoutADefinitionStoresAndReportsNothing)
{
    Define(1, "defined", {1});
    director->GetSharedRecord()->counters->Clear();
    stats->BeginUpdate();
    for (int32_t index : {0, 2, -1})
    {
        stats->SetStat(index, 5);
        stats->AddToStat(index, 5);
        stats->RefreshStat(index);
    }
    EXPECT_FALSE(stats->changed);
    stats->EndUpdate();
    EXPECT_EQ(Reports(), Strings{});
    EXPECT_EQ(director->GetSharedRecord()->counters->get_Count(), 0);
}

// The game's asset is found by name the first time the statistics are asked for.
TEST_F(TallyTest, TheGamesAssetIsLoadedByNameOnce)
{
    StaticsOf<StatAchievements>() = {};
    GameTests::SetResource(StatAchievements::kAssetName, stats);
    EXPECT_EQ(StatAchievements::get_Instance().Get(), stats.Get());
    StaticsOf<StatAchievements>().instance = nullptr;
    EXPECT_EQ(StatAchievements::get_Instance().Get(), nullptr) << "looked up once only";
    GameTests::SetResource(StatAchievements::kAssetName, nullptr);
}

TEST_F(TallyTest, ASecondAssetFailsToRegisterAndTheFirstStays)
{
    Ref<StatAchievements> second = Cast<StatAchievements>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<StatAchievements>()));
    EXPECT_THROW(second->Register(), ThrownException);
    EXPECT_EQ(StatAchievements::get_Instance().Get(), stats.Get());
    stats->Register();
    EXPECT_EQ(StatAchievements::get_Instance().Get(), stats.Get());
}

TEST_F(TallyTest, ACategoryReportsALevelOnlyOnceSomethingInItIsDone)
{
    struct Case
    {
        int32_t done;
        Strings reports;
    };
    for (const Case& c : {Case{0, {}},
                          Case{1, {"ReportProgress first_bits_done 1", "ReportProgress level1_bits_complete 0", "ReportProgress world_bits_complete 0"}},
                          Case{3, {"ReportProgress first_bits_done 1", "ReportProgress level1_bits_complete 1", "ReportProgress world_bits_complete 1"}}})
    {
        Ref<CompletionCategory> category = New<CompletionCategory>(Str("bits"), 2);
        for (int32_t map = 0; map < 3; ++map)
            category->Add(At(0, 0, map), map < c.done);
        category->Report(stats);
        EXPECT_EQ(Reports(), c.reports) << c.done << " done";
    }
}

TEST_F(TallyTest, TheLevelScoreIsTheKindFourResultInHundredthsRoundedToEven)
{
    for (auto [value, score] : {std::pair{0.125f, 12}, std::pair{0.375f, 38}, std::pair{12.34f, 1234}})
    {
        Ref<Results> results = New<Results>();
        results->Add(Result(4, value));
        CompletionTally::ReportWorld(At(0, 1, 0), results, 1);
        Strings reports = Reports();
        const std::string expected = "ReportScore level_2_map_1 " + std::to_string(score);
        EXPECT_NE(std::find(reports.begin(), reports.end(), expected), reports.end()) << value;
    }
}

TEST_F(TallyTest, ARunCountsPlaysAndStreaksOnlyWithFlagZero)
{
    Define(5, "streaks", {10});
    Define(8, "plays", {10});
    struct Case
    {
        int32_t flag;
        bool streak;
        const char* streaks;
        const char* plays;
    };
    for (const Case& c : {Case{1, true, "0", "0"}, Case{0, false, "0", "0.1"}, Case{0, true, "0.1", "0.2"}})
    {
        Ref<Results> results = New<Results>();
        if (c.streak)
            results->Add(Result(6, 1, true));
        CompletionTally::ReportWorld(At(0, 0, 0), results, c.flag);
        Strings reports = Reports();
        // Statistic 8 is reported by its own update only, 5 also by the refresh.
        EXPECT_EQ(reports.back(), std::string("ReportProgress streaks ") + c.streaks) << c.flag << c.streak;
        const bool playsReported = std::find(reports.begin(), reports.end(), std::string("ReportProgress plays ") + c.plays) != reports.end();
        EXPECT_EQ(playsReported, c.flag == 0) << c.flag << c.streak;
    }
}

TEST_F(TallyTest, TheWorldMeanLeavesOutCategoriesThatCountedNothing)
{
    // Level 0's map has its collectibles and a kind-3 objective not achieved; level 1's map is done.
    Ref<MapRecord> first = (*(*world->levels)[0]->maps)[0];
    first->objectives = System::Array<TypedEntry>::New(1);
    (*first->objectives)[0] = New<TypedEntry>(3, Str("time"));
    director->levelRecords->GetOrAddRecord(At(0, 0, 0))->collected = 10;
    director->levelRecords->GetOrAddRecord(At(0, 1, 0))->completed = true;
    CompletionTally::ReportWorld(At(0, 1, 0), New<Results>(), 1);
    EXPECT_EQ(Reports(), (Strings{"ReportProgress first_collectibles_done 1", "ReportProgress level1_collectibles_complete 1", "ReportProgress world_collectibles_complete 0",
                                  "ReportProgress world_completion 0.25", "ReportProgress level_completed_2 1"}));
}

TEST_F(TallyTest, AWorldOfLeftOutMapsReportsOnlyAnEmptyMean)
{
    for (int32_t level = 0; level < 2; ++level)
        (*(*world->levels)[level]->maps)[0]->flags = CompletionTally::kLeftOutBit;
    director->levelRecords->GetOrAddRecord(At(0, 1, 0))->completed = true;
    CompletionTally::ReportWorld(At(0, 1, 0), New<Results>(), 1);
    EXPECT_EQ(Reports(), (Strings{"ReportProgress world_completion 0"}));
}
} // namespace
