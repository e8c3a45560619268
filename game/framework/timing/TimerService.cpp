#include "game/framework/timing/TimerService.h"

#include "engine/scripting/runtime/ManagedNew.h"

using TimerEntryList = System::Collections::Generic::List<TimerEntry>;

void TimerEntry::Stop()
{
    progress = nullptr;
    completed = nullptr;
    elapsed = duration;
}

void TimerService::ctor()
{
    entries = New<TimerEntryList>();
}

Ref<TimerEntry> TimerService::Add(float duration, const Ref<System::ActionOf<float>>& progress, const Ref<System::Action>& completed)
{
    Ref<TimerEntry> entry = New<TimerEntry>();
    entry->duration = duration;
    entry->progress = progress;
    entry->completed = completed;
    entries->Add(entry);
    return entry;
}

namespace
{
// Removes positions [from, to) with the items behind them moving down, in one pass.
void RemoveTimerRange(TimerEntryList& entries, int32_t from, int32_t to)
{
    const int32_t removed = to - from;
    if (removed <= 0)
        return;
    for (int32_t i = to; i < entries.get_Count(); ++i)
        entries[i - removed] = entries[i];
    for (int32_t i = 0; i < removed; ++i)
        entries.RemoveAt(entries.get_Count() - 1);
}
} // namespace

void TimerService::Update(float deltaTime)
{
    // A callback that threw left the last pass unfinished, its finished entries still between the
    // two counters: drop them first so every running entry is advanced exactly once here.
    if (passStartCount <= entries->get_Count())
        RemoveTimerRange(*entries, activeCount, passStartCount);

    activeCount = passStartCount = entries->get_Count();
    for (int32_t i = 0; i < activeCount; ++i)
    {
        Ref<TimerEntry> entry = (*entries)[i];
        entry->elapsed += deltaTime;
        if (entry->elapsed >= entry->duration)
        {
            // The last running entry fills the gap and is visited next; the finished one waits
            // behind the running part for the removal at the end.
            --activeCount;
            (*entries)[i] = (*entries)[activeCount];
            (*entries)[activeCount] = entry;
            --i;
            if (entry->progress.Get() != nullptr)
                entry->progress->Invoke(1.0f);
            if (entry->completed.Get() != nullptr)
                entry->completed->Invoke();
        }
        else if (entry->progress.Get() != nullptr)
            entry->progress->Invoke(entry->elapsed / entry->duration);
    }

    // Entries that callbacks appended lie behind passStartCount and move down.
    RemoveTimerRange(*entries, activeCount, passStartCount);
    activeCount = passStartCount = entries->get_Count();
}

void TimerService::CompleteAll()
{
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        (*entries)[i]->Stop();
    entries->Clear();
    activeCount = passStartCount = 0;
}

REDER_CLASS_BEGIN(TimerEntry, "", "TimerEntry")
    REDER_FIELD_ACCESS(elapsed, kFieldPrivate);
    REDER_FIELD_ACCESS(duration, kFieldPrivate);
    REDER_FIELD_ACCESS(progress, kFieldPrivate);
    REDER_FIELD_ACCESS(completed, kFieldPrivate);
    REDER_METHOD(Stop);
    REDER_METHOD(get_IsDone);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimerService, "", "TimerService")
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_FIELD_ACCESS(activeCount, kFieldPrivate);
    REDER_FIELD_ACCESS(passStartCount, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Add);
    REDER_METHOD(Update);
    REDER_METHOD(CompleteAll);
    REDER_METHOD(get_Count);
REDER_CLASS_END()
