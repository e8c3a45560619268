// TimerService: short timed sequences ("report progress over N seconds, then do something once")
// advanced by their owner's frame code with whichever delta it chooses, scaled or unscaled.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

class TimerEntry final : public System::Object
{
    REDER_CLASS(TimerEntry, System::Object);

    // Done at once; the service drops it at its next update without calling anything.
    void Stop();
    bool get_IsDone() const { return elapsed >= duration; }

    float elapsed;
    float duration;
    Ref<System::ActionOf<float>> progress;
    Ref<System::Action> completed;
};

class TimerService final : public System::Object
{
    REDER_CLASS(TimerService, System::Object);

    void ctor();
    // Either callback may be null; the first progress call comes with the next update.
    Ref<TimerEntry> Add(float duration, const Ref<System::ActionOf<float>>& progress, const Ref<System::Action>& completed);
    void Update(float deltaTime);
    // Ends every entry without calling anything; safe from inside a callback.
    void CompleteAll();
    int32_t get_Count() const { return entries->get_Count(); }
    Ref<TimerEntry> GetEntry(int32_t index) { return (*entries)[index]; }

    Ref<System::Collections::Generic::List<TimerEntry>> entries;
    int32_t activeCount;
    int32_t passStartCount;
};
