#include "game/session/values/GoalTracker.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "game/session/values/ValueStore.h"

float GoalDefinition::get_Remaining()
{
    const float left = target - get_Current();
    return left > 0.0f ? left : 0.0f;
}

void GoalTracker::Build(const Ref<ValueStore>& store)
{
    counters = New<System::Collections::Generic::Dictionary<int32_t, CounterList>>();
    for (int32_t i = 0; i < goals->get_Length(); ++i)
    {
        Ref<GoalDefinition> goal = (*goals)[i];
        const int32_t key = store->get_Definitions()->Get(goal->valueId)->counterKey;
        Ref<CounterList> list;
        if (!counters->TryGetValue(key, list))
        {
            list = New<CounterList>();
            counters->Add(key, list);
        }
        Ref<GoalCounter> counter = New<GoalCounter>();
        counter->goalIndex = i;
        list->Add(counter);
        goal->counter = counter;
    }
}

void GoalTracker::Add(int32_t counterKey, const Ref<ValueStore>& store, float amount)
{
    Ref<CounterList> list;
    if (!counters || !counters->TryGetValue(counterKey, list))
        return;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<GoalCounter> counter = (*list)[i];
        Ref<GoalDefinition> goal = (*goals)[counter->goalIndex];
        Ref<ValueDefinition> definition = store->get_Definitions()->Get(goal->valueId);
        if (definition->mergeMode != 0)
        {
            counter->current += amount;
            continue;
        }
        if (!definition->Compare(0, counter->current, goal->target))
        {
            counter->current += amount;
            break;
        }
    }
}

void GoalTracker::ResetCounters()
{
    for (int32_t i = 0; i < goals->get_Length(); ++i)
        (*goals)[i]->counter->current = 0.0f;
}

bool GoalTracker::HasCounter(int32_t counterKey)
{
    return counters && counters->ContainsKey(counterKey);
}

int32_t GoalTracker::FirstGoalIndex(int32_t counterKey)
{
    return (*counters->get_Item(counterKey))[0]->goalIndex;
}

Ref<System::Collections::Generic::List<GoalResult>> GoalTracker::Commit(const Ref<ValueStore>& store, const Ref<System::String>& levelKey)
{
    Ref<System::Collections::Generic::List<GoalResult>> results = New<System::Collections::Generic::List<GoalResult>>();
    store->BeginRecord();
    for (const auto& pair : *counters)
        for (int32_t i = 0; i < pair.value->get_Count(); ++i)
            results->Add(store->CommitGoal(levelKey, (*goals)[(*pair.value)[i]->goalIndex]));
    store->EndRecord();
    counters = nullptr;
    return results;
}

Ref<GoalResult> GoalResult::ForGems(int32_t previous, int32_t current, int32_t total, int32_t threshold, bool changed)
{
    Ref<GoalDefinition> goal = New<GoalDefinition>();
    goal->target = static_cast<float>(threshold);
    goal->valueId = LevelValue::Gems;
    Ref<GoalResult> result = New<GoalResult>();
    result->wasPassed = false;
    result->passed = current >= threshold;
    result->previous = static_cast<float>(previous);
    result->current = static_cast<float>(current);
    result->target = static_cast<float>(total);
    result->changed = changed;
    result->valueId = LevelValue::Gems;
    result->goal = goal;
    return result;
}

REDER_CLASS_BEGIN(GoalCounter, "", "GoalCounter")
    REDER_FIELD(goalIndex);
    REDER_FIELD(current);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GoalDefinition, "", "GoalDefinition")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(target);
    REDER_FIELD(valueId);
    REDER_FIELD_ACCESS(counter, kFieldPrivate);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(get_TargetInt);
    REDER_METHOD(set_TargetInt);
    REDER_METHOD(get_ValueId);
    REDER_METHOD(set_ValueId);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_Remaining);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GoalResult, "", "GoalResult")
    REDER_FIELD(wasPassed);
    REDER_FIELD(passed);
    REDER_FIELD(previous);
    REDER_FIELD(current);
    REDER_FIELD(target);
    REDER_FIELD(changed);
    REDER_FIELD(valueId);
    REDER_FIELD(goal);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GoalTracker, "", "GoalTracker")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(goals);
    REDER_FIELD_ACCESS(counters, kFieldPrivate);
    REDER_METHOD(Build);
    REDER_METHOD(Add);
    REDER_METHOD(ResetCounters);
    REDER_METHOD(HasCounter);
    REDER_METHOD(FirstGoalIndex);
    REDER_METHOD(Commit);
REDER_CLASS_END()
