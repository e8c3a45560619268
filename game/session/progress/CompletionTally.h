// What a finished map adds to the completion achievements: every regular map of the current world
// is counted in four categories (collectibles and three objective kinds) and per level, then the
// category, world and per-level progress, the map's leaderboard score and the statistics that
// follow from the run's results are reported.
#pragma once
#include "game/session/values/LevelValue.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

class GoalResult;
class LevelAddress;
class StatAchievements;

class CompletionCounter final : public System::Object
{
    REDER_CLASS(CompletionCounter, System::Object);
    void Add(bool isDone);
    float get_Ratio() { return static_cast<float>(done) / static_cast<float>(count); }
    bool get_IsComplete() { return count == done; }
    bool get_HasAny() { return done > 0; }

    int32_t count;
    int32_t done;
};

class CompletionCategory final : public System::Object
{
    REDER_CLASS(CompletionCategory, System::Object);
    static constexpr const char* kFirstPrefix = "first_";
    static constexpr const char* kFirstSuffix = "_done";
    static constexpr const char* kLevelPrefix = "level";
    static constexpr const char* kLevelMiddle = "_";
    static constexpr const char* kTotalPrefix = "world_";
    static constexpr const char* kTail = "_complete";

    void ctor(Ref<System::String> categoryId, int32_t levelCount);
    // Out of range for a level outside the world.
    void Add(Ref<LevelAddress> address, bool isDone);
    Ref<System::String> get_FirstId();
    Ref<System::String> GetLevelId(int32_t level);
    Ref<System::String> get_TotalId();
    void Report(Ref<StatAchievements> statsAsset);

    Ref<System::String> id;
    Ref<System::Collections::Generic::List<CompletionCounter>> perLevel;
    Ref<CompletionCounter> total;
    bool anyDone;
};

class CompletionTally final : public System::Object
{
    REDER_CLASS(CompletionTally, System::Object);
    static constexpr const char* kCollectiblesId = "collectibles";
    static constexpr const char* kWorldCompletionId = "world_completion";
    static constexpr const char* kLevelCompletionPrefix = "level_completed_";
    static constexpr int32_t kLeftOutBit = 0x2;
    static constexpr int32_t kCountedKinds[] = {LevelValue::FinishedSubMaps, LevelValue::Secrets, LevelValue::Time};
    static constexpr int32_t kScoreKind = LevelValue::Time;
    static constexpr int32_t kStreakKind = LevelValue::Gems;

    static Ref<System::String> KindId(int32_t kind);
    static void ReportWorld(Ref<LevelAddress> played, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t flag);
    // 1 when every counted entry is done, 0 when some are; nothing when none is.
    static void ReportIfStarted(Ref<System::String> id, Ref<CompletionCounter> counter, Ref<StatAchievements> statsAsset);
    // R x 100 to the nearest integer, halves to even.
    static int64_t ScoreOf(float value);
};

// The director's entry to the statistics and completion tallies, passed on when a statistics asset
// is registered; without one nothing is counted.
class CompletionTallies final : public System::Object
{
    REDER_CLASS(CompletionTallies, System::Object);
    static void Count(int32_t category, int32_t amount);
    static void Update(Ref<LevelAddress> address, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t value);
};
