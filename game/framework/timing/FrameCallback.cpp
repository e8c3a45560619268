#include "game/framework/timing/FrameCallback.h"

#include "game/session/values/GoalTracker.h"
#include "game/session/progress/CompletionTally.h"
#include "game/session/progress/StatAchievements.h"

void FrameCallback::Update()
{
    if (callback.Get() != nullptr)
        callback->Invoke(this);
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

REDER_CLASS_BEGIN(FrameCallback, "", "FrameCallback")
    REDER_FIELD(callback);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CompletionTallies, "", "CompletionTallies")
    REDER_METHOD(Count);
    REDER_METHOD(Update);
REDER_CLASS_END()
