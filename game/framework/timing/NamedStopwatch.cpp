#include "game/framework/timing/NamedStopwatch.h"

#include <cstdio>
#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}
} // namespace

void NamedStopwatch::Statics::cctor(Statics& statics)
{
    statics.entries = New<RecordTable>();
    statics.sessionStart = System::DateTime::get_Now();
}

void NamedStopwatch::Begin(const Ref<System::String>& name)
{
    Statics& statics = StaticsOf<NamedStopwatch>();
    Ref<StopwatchRecord> record;
    if (!statics.entries->TryGetValue(name, record))
        record = New<StopwatchRecord>();
    record->start = System::DateTime::get_Now();
    statics.entries->set_Item(name, record);
}

void NamedStopwatch::End(const Ref<System::String>& name)
{
    Statics& statics = StaticsOf<NamedStopwatch>();
    Ref<StopwatchRecord> record;
    if (!statics.entries->TryGetValue(name, record))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("NamedStopwatch: End without Begin for "), name));
        return;
    }
    record->total = record->total + (System::DateTime::get_Now() - record->start);
    record->count += 1;
}

void NamedStopwatch::Reset()
{
    Statics& statics = StaticsOf<NamedStopwatch>();
    statics.entries->Clear();
    statics.sessionStart = System::DateTime::get_Now();
}

Ref<System::String> NamedStopwatch::Summary()
{
    Statics& statics = StaticsOf<NamedStopwatch>();
    std::string text = "Stopwatch summary:\n";
    for (const auto& pair : *statics.entries)
    {
        const Ref<StopwatchRecord>& record = pair.value;
        if (record->count <= 0)
            continue;
        const double total = record->total.get_TotalSeconds();
        text += pair.key->ToUtf8() + ": " + Seconds(total) + " s over " + std::to_string(record->count) + (record->count == 1 ? " run" : " runs") + ", " +
                Seconds(total / record->count) + " s each\n";
    }
    text += "since reset: " + Seconds((System::DateTime::get_Now() - statics.sessionStart).get_TotalSeconds()) + " s";
    return Str(text.c_str());
}

void NamedStopwatch::Report()
{
    RederEngine::Debug::Log(Summary());
}

REDER_CLASS_BEGIN(StopwatchRecord, "", "StopwatchRecord")
    REDER_FIELD(start);
    REDER_FIELD(total);
    REDER_FIELD(count);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NamedStopwatch, "", "NamedStopwatch")
    REDER_STATICS();
    REDER_STATIC_FIELD(entries);
    REDER_STATIC_FIELD(sessionStart);
    REDER_METHOD(Begin);
    REDER_METHOD(End);
    REDER_METHOD(Reset);
    REDER_METHOD(Report);
    REDER_METHOD(Summary);
REDER_CLASS_END()
