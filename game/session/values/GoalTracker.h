// Goals of a running level: their definitions, the counters that feed them, what a commit
// reports per goal, and the tracker that a level builds at its start and commits at its end.
#pragma once
#include "game/session/values/LevelValue.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

class ValueStore;

class GoalCounter final : public System::Object
{
    REDER_CLASS(GoalCounter, System::Object);
    int32_t goalIndex;
    float current;
};

class GoalDefinition final : public System::Object
{
    REDER_CLASS(GoalDefinition, System::Object);

    float get_Target() { return target; }
    void set_Target(float value) { target = value; }
    int32_t get_TargetInt() { return static_cast<int32_t>(target + 0.1f); }
    void set_TargetInt(int32_t value) { target = static_cast<float>(value); }
    int32_t get_ValueId() { return valueId; }
    void set_ValueId(int32_t value) { valueId = value; }
    // A goal whose counter was never built raises NullReferenceException.
    float get_Current() { return counter->current; }
    float get_Remaining();

    float target;
    int32_t valueId;
    Ref<GoalCounter> counter;
};

class GoalResult final : public System::Object
{
    REDER_CLASS(GoalResult, System::Object);
    // The gems' result of a finished map (LevelValue::Gems), which no goal of the level tracks:
    // passed when the run gathered the threshold; previous and current are the stored and the run's
    // counts, out of the map's total, and changed tells that the stored count grew.
    static Ref<GoalResult> ForGems(int32_t previous, int32_t current, int32_t total, int32_t threshold, bool changed);

    bool wasPassed;
    bool passed;
    float previous;
    float current;
    float target;
    bool changed;
    int32_t valueId;
    Ref<GoalDefinition> goal;
};

class GoalTracker final : public System::Object
{
    REDER_CLASS(GoalTracker, System::Object);
    using CounterList = System::Collections::Generic::List<GoalCounter>;

    void Build(const Ref<ValueStore>& store);
    // Mode-0 goals of one counter fill one after another; the others all grow together.
    void Add(int32_t counterKey, const Ref<ValueStore>& store, float amount);
    void ResetCounters();
    bool HasCounter(int32_t counterKey);
    int32_t FirstGoalIndex(int32_t counterKey);
    // Commits every counted goal into one record; a further commit needs a new Build.
    Ref<System::Collections::Generic::List<GoalResult>> Commit(const Ref<ValueStore>& store, const Ref<System::String>& levelKey);

    Ref<System::Array<GoalDefinition>> goals;
    Ref<System::Collections::Generic::Dictionary<int32_t, CounterList>> counters;
};
