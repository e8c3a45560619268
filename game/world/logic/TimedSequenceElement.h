// Timed output on the fixed physics clock: once started by an input, the sequence fires its steps'
// values on output 0 at their times, then output 1; and the small data components beside it (a
// record stamped with the local time, a log of such records, a behaviour that notes where and when
// it was switched on, and the preparation of data records' working buffers).
#pragma once
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/ObjectOperationsElement.h"

struct TimedOutputStep
{
    float time;
    int32_t value;
};
REDER_VALUE_TYPE(TimedOutputStep);

class TimedSequenceElement final : public PointElement
{
    REDER_CLASS(TimedSequenceElement, PointElement);
    void ctor();
    void Start() { set_enabled(false); }
    // 1 stops the run where it is (no output 1); any other input restarts it from the first step.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Every due step fires in the same physics step; the clock advances only while none is due.
    void FixedUpdate();
    int32_t get_StepIndex() const { return stepIndex; }
    float get_Elapsed() const { return elapsed; }

    Ref<System::Array<TimedOutputStep>> steps;
    float elapsed;
    int32_t stepIndex;
};

// A list of entries and the local time it was made at, as text.
class TimestampRecord final : public System::Object
{
    REDER_CLASS(TimestampRecord, System::Object);
    static constexpr const char* kPrimaryFormat = "yyyy-MM-dd HH:mm:ss.fff";
    static constexpr const char* kFallbackFormat = "yyyy-MM-dd HH:mm:ss";
    // Stamped now when `stamp`; the entries start empty.
    void ctor(bool stamp);
    void ctor() { ctor(false); }
    // The primary format, else the fallback one (a text matching neither is a format error).
    System::DateTime GetTime();
    Ref<System::String> ToString() override;

    Ref<System::Collections::Generic::List<System::Object>> entries;
    Ref<System::String> timestamp;
};

// Holds a map and a list of records for whoever fills them.
class TimestampLogElement final : public PointElement
{
    REDER_CLASS(TimestampLogElement, PointElement);
    void Awake();

    Ref<System::Collections::Generic::Dictionary<System::String, TimestampRecord>> recordMap;
    Ref<System::Collections::Generic::List<TimestampRecord>> recordList;
};
