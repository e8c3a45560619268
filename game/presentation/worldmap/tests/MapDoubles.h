// A record service for the record browser's tests: it answers at once from a fixed list.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/Ref.h"
#include "game/services/network/RecordService.h"

namespace MapTests
{
class FixedRecords final : public RecordService
{
    REDER_CLASS(FixedRecords, RecordService);
    // With hold set the list's answer waits in heldList until the test gives it.
    void RequestList(Ref<System::ActionOf<Summaries>> answer) override
    {
        if (hold)
            heldList = answer;
        else
            answer->Invoke(list);
    }
    void RequestEntries(Ref<RecordSummary>, Ref<System::ActionOf<Entries>> answer) override { answer->Invoke(nullptr); }
    void RequestDetails(Ref<RecordSummary>, Ref<System::ActionOf<RecordDetails>> answer) override { answer->Invoke(nullptr); }
    void RequestEntryData(Ref<System::String>, Ref<System::ActionOf<RecordEntryData>> answer) override { answer->Invoke(nullptr); }
    Ref<Summaries> list;
    bool hold;
    Ref<System::ActionOf<Summaries>> heldList;
};
} // namespace MapTests
