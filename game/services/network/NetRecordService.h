// The record service over the telemetry server: devices and their recordings.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/services/network/RecordSummary.h"
#include "game/services/network/RecordService.h"

class NetClient;
class RecordList;

// Records are devices (name: the device's label, detail: its name and model, tag: its recording
// count once listed, else -1); entries are the device's recordings (id: the recording's number,
// stamp: its upload time, number: its size in bytes); details are the recording count and one
// item per recording (its id and time, with its length in seconds and its size); an entry's data
// is the recording's document in its stored encoding. Answers come on the main thread; a list the
// server did not give answers none.
class NetRecordService final : public RecordService
{
    REDER_CLASS(NetRecordService, RecordService);
    static constexpr const char* kStampFormat = "yyyy-MM-dd HH:mm:ss";

    static Ref<NetRecordService> Create(const Ref<NetClient>& client);
    void RequestList(Ref<System::ActionOf<Summaries>> answer) override;
    void RequestEntries(Ref<RecordSummary> record, Ref<System::ActionOf<Entries>> answer) override;
    void RequestDetails(Ref<RecordSummary> record, Ref<System::ActionOf<RecordDetails>> answer) override;
    // An id that is no recording number answers data without a payload at once.
    void RequestEntryData(Ref<System::String> id, Ref<System::ActionOf<RecordEntryData>> answer) override;

    Ref<NetClient> client;

private:
    void ListRecords(const Ref<RecordSummary>& record, const Ref<System::ActionOf<RecordList>>& then);
};
