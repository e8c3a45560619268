#include "game/session/progress/CompletionTally.h"

#include <cmath>
#include <limits>
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/progress/StatAchievements.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/framework/holders/AccessorEntry.h"

using CategoryList = System::Collections::Generic::List<CompletionCategory>;

void CompletionCounter::Add(bool isDone)
{
    count += 1;
    if (isDone)
        done += 1;
}

void CompletionCategory::ctor(Ref<System::String> categoryId, int32_t levelCount)
{
    id = categoryId;
    perLevel = New<System::Collections::Generic::List<CompletionCounter>>();
    for (int32_t i = 0; i < levelCount; ++i)
        perLevel->Add(New<CompletionCounter>());
    total = New<CompletionCounter>();
}

void CompletionCategory::Add(Ref<LevelAddress> address, bool isDone)
{
    anyDone = anyDone || isDone;
    total->Add(isDone);
    (*perLevel)[address->level]->Add(isDone);
}

Ref<System::String> CompletionCategory::get_FirstId()
{
    return System::String::Concat(Str(kFirstPrefix), id, Str(kFirstSuffix));
}

Ref<System::String> CompletionCategory::GetLevelId(int32_t level)
{
    Ref<System::String> head = System::String::Concat(Str(kLevelPrefix), System::Int32{level + 1}.ToString(), Str(kLevelMiddle));
    return System::String::Concat(head, id, Str(kTail));
}

Ref<System::String> CompletionCategory::get_TotalId()
{
    return System::String::Concat(Str(kTotalPrefix), id, Str(kTail));
}

void CompletionCategory::Report(Ref<StatAchievements> statsAsset)
{
    if (anyDone)
        StatAchievements::ReportProgress(get_FirstId(), 1.0f);
    for (int32_t i = 0; i < perLevel->get_Count(); ++i)
        CompletionTally::ReportIfStarted(GetLevelId(i), (*perLevel)[i], statsAsset);
    CompletionTally::ReportIfStarted(get_TotalId(), total, statsAsset);
}

Ref<System::String> CompletionTally::KindId(int32_t kind)
{
    return System::String::Concat(Str("objective"), System::Int32{kind}.ToString());
}

void CompletionTally::ReportIfStarted(Ref<System::String> id, Ref<CompletionCounter> counter, Ref<StatAchievements> statsAsset)
{
    if (!statsAsset)
        ThrowNew<System::ArgumentNullException>(Str("statsAsset"));
    if (counter->done >= 1)
        StatAchievements::ReportProgress(id, counter->get_IsComplete() ? 1.0f : 0.0f);
}

namespace
{
// Float to int the way the results rely on: NaN is 0, out-of-range values saturate.
int32_t FloorToInt(float value)
{
    if (std::isnan(value))
        return 0;
    const double floored = std::floor(static_cast<double>(value));
    if (floored <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (floored >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(floored);
}

Ref<GoalResult> LastOfKind(const Ref<System::Collections::Generic::List<GoalResult>>& results, int32_t kind)
{
    Ref<GoalResult> found;
    for (int32_t i = 0; results && i < results->get_Count(); ++i)
        if ((*results)[i]->valueId == kind)
            found = (*results)[i];
    return found;
}

// Only categories that counted something join the world's mean: an empty one has no ratio.
float WorldMean(const Ref<CategoryList>& categories)
{
    float sum = 0.0f;
    int32_t counted = 0;
    for (int32_t i = 0; i < categories->get_Count(); ++i)
    {
        Ref<CompletionCounter> total = (*categories)[i]->total;
        if (total->count == 0)
            continue;
        sum += total->get_Ratio();
        ++counted;
    }
    return counted == 0 ? 0.0f : sum / static_cast<float>(counted);
}
} // namespace

int64_t CompletionTally::ScoreOf(float value)
{
    const float scaled = value * 100.0f;
    if (std::isnan(scaled))
        return 0;
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(scaled)));
}

void CompletionTally::ReportWorld(Ref<LevelAddress> played, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t flag)
{
    Ref<GoalResult> streak = LastOfKind(results, kStreakKind);
    Ref<GoalResult> score = LastOfKind(results, kScoreKind);
    Ref<LevelDatabase> database = LevelDatabase::get_Instance();
    Ref<World> world = database->get_CurrentWorld();
    const int32_t levelCount = world->levels->get_Count();

    // The collectibles first, then the objective kinds in their fixed order.
    Ref<CategoryList> categories = New<CategoryList>();
    categories->Add(New<CompletionCategory>(Str(kCollectiblesId), levelCount));
    Ref<System::Collections::Generic::Dictionary<int32_t, CompletionCategory>> byKind = New<System::Collections::Generic::Dictionary<int32_t, CompletionCategory>>();
    for (int32_t kind : kCountedKinds)
    {
        Ref<CompletionCategory> category = New<CompletionCategory>(KindId(kind), levelCount);
        byKind->Add(kind, category);
        categories->Add(category);
    }
    Ref<System::Collections::Generic::List<CompletionCounter>> levelCounters = New<System::Collections::Generic::List<CompletionCounter>>();
    for (int32_t j = 0; j < levelCount; ++j)
        levelCounters->Add(New<CompletionCounter>());

    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelAddress> address = New<LevelAddress>(database->currentWorld, -1, -1);
    for (int32_t j = 0; j < levelCount; ++j)
    {
        Ref<System::Collections::Generic::List<MapRecord>> maps = (*world->levels)[j]->maps;
        for (int32_t k = 0; maps && k < maps->get_Count(); ++k)
        {
            Ref<MapRecord> map = (*maps)[k];
            if ((map->flags & kLeftOutBit) != 0)
                continue;
            address->level = j;
            address->map = k;
            Ref<ProgressRecord> record = director->levelRecords->GetOrAddRecord(address);
            if ((map->flags & MapRecord::kNoRecordsBits) == 0)
            {
                (*categories)[0]->Add(address, record->HasReachedThreshold(map->itemCount));
                for (int32_t l = 0; map->objectives && l < map->objectives->get_Length(); ++l)
                {
                    Ref<CompletionCategory> category;
                    if (!byKind->TryGetValue((*map->objectives)[l]->type, category))
                        continue;
                    float stored = 0.0f;
                    category->Add(address, director->valueStore->TryGetStored(address->ToKey(), l, stored));
                }
            }
            (*levelCounters)[j]->Add(record->completed);
        }
    }

    Ref<StatAchievements> statsAsset = StatAchievements::get_Instance();
    for (int32_t i = 0; i < categories->get_Count(); ++i)
        (*categories)[i]->Report(statsAsset);
    StatAchievements::ReportProgress(Str(kWorldCompletionId), WorldMean(categories));
    for (int32_t j = 0; j < levelCount; ++j)
        ReportIfStarted(System::String::Concat(Str(kLevelCompletionPrefix), System::Int32{j + 1}.ToString()), (*levelCounters)[j], statsAsset);
    if (score)
        StatAchievements::ReportLevelScore(played, ScoreOf(score->current));

    statsAsset->BeginUpdate();
    if (flag == 0)
    {
        if (streak && streak->passed)
            statsAsset->AddToStat(5, 1.0f);
        statsAsset->AddToStat(8, 1.0f);
    }
    if (score)
    {
        const float best = score->changed ? score->current : score->previous;
        statsAsset->SetStat(7, score->target - static_cast<float>(FloorToInt(best)));
    }
    for (int32_t index : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        statsAsset->RefreshStat(index);
    statsAsset->EndUpdate();
}

void CompletionTallies::Count(int32_t category, int32_t amount)
{
    Ref<StatAchievements> stats = StatAchievements::get_Instance();
    if (!stats)
        return;
    stats->BeginUpdate();
    stats->AddToStat(category, static_cast<float>(amount));
    stats->EndUpdate();
}

void CompletionTallies::Update(Ref<LevelAddress> address, Ref<System::Collections::Generic::List<GoalResult>> results, int32_t value)
{
    // The tallies need the statistics asset; a game without one reports nothing.
    if (StatAchievements::get_Instance())
        CompletionTally::ReportWorld(address, results, value);
}

REDER_CLASS_BEGIN(CompletionCounter, "", "CompletionCounter")
    REDER_FIELD(count);
    REDER_FIELD(done);
    REDER_METHOD(Add);
    REDER_METHOD(get_Ratio);
    REDER_METHOD(get_IsComplete);
    REDER_METHOD(get_HasAny);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CompletionCategory, "", "CompletionCategory")
    REDER_FIELD(id);
    REDER_FIELD(perLevel);
    REDER_FIELD(total);
    REDER_FIELD(anyDone);
    REDER_CONSTRUCTOR(void(Ref<System::String>, int32_t));
    REDER_METHOD(Add);
    REDER_METHOD(get_FirstId);
    REDER_METHOD(GetLevelId);
    REDER_METHOD(get_TotalId);
    REDER_METHOD(Report);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CompletionTally, "", "CompletionTally")
    REDER_METHOD(KindId);
    REDER_METHOD(ReportWorld);
    REDER_METHOD(ReportIfStarted);
    REDER_METHOD(ScoreOf);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CompletionTallies, "", "CompletionTallies")
    REDER_METHOD(Count);
    REDER_METHOD(Update);
REDER_CLASS_END()
