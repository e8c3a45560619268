// NamedStopwatch: wall-clock time summed per name between Begin and End, and a summary in the
// log: per name the total seconds, the count and the average, then the time since the last reset.
#pragma once
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedTimeSpan.h"

class StopwatchRecord final : public System::Object
{
    REDER_CLASS(StopwatchRecord, System::Object);
    System::DateTime start;
    System::TimeSpan total;
    int32_t count;
};

class NamedStopwatch final : public System::Object
{
    REDER_CLASS(NamedStopwatch, System::Object);
    using RecordTable = System::Collections::Generic::Dictionary<System::String, StopwatchRecord>;
    struct Statics
    {
        Ref<RecordTable> entries;
        System::DateTime sessionStart;
        static void cctor(Statics& statics);
    };

    static void Begin(const Ref<System::String>& name);
    // A name that was never begun is logged and changes nothing.
    static void End(const Ref<System::String>& name);
    static void Reset();
    // Names begun but never ended are left out.
    static void Report();
    // The summary that Report writes.
    static Ref<System::String> Summary();
};
