// RecordService: the telemetry records a developer browses: a list of records, a record's entries
// and details, and one entry's data; every answer arrives through its callback. NetRecordService
// answers from the telemetry server through the director's network client: the records are the
// server's devices, a record's entries are the device's uploaded recordings, its details list
// those recordings' lengths and sizes, and an entry's data is the downloaded recording's document.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

class NetClient;
class RecordList;

class RecordSummary final : public System::Object
{
    REDER_CLASS(RecordSummary, System::Object);
    Ref<System::String> name;
    Ref<System::String> detail;
    int32_t tag;
};

class RecordEntry final : public System::Object
{
    REDER_CLASS(RecordEntry, System::Object);
    Ref<System::String> id;
    Ref<System::String> stamp;
    int32_t number;
};

class RecordDetailItem final : public System::Object
{
    REDER_CLASS(RecordDetailItem, System::Object);
    Ref<System::String> text;
    RederEngine::Vector2 value;
};

class RecordDetails final : public System::Object
{
    REDER_CLASS(RecordDetails, System::Object);
    int32_t number;
    Ref<System::Collections::Generic::List<RecordDetailItem>> items;
};

class RecordEntryData final : public System::Object
{
    REDER_CLASS(RecordEntryData, System::Object);
    Ref<System::String> id;
    Ref<System::Array<uint8_t>> payload;
};

// The record service's entry player: a loaded entry's length and position, and a counter.
class EntryPlayer : public System::Object
{
    REDER_CLASS(EntryPlayer, System::Object);
    virtual void Seek(float seconds) { position = seconds; }
    float length;
    float position;
    int32_t counter;
};

class RecordService : public System::Object
{
    REDER_CLASS(RecordService, System::Object);
    using Summaries = System::Collections::Generic::List<RecordSummary>;
    using Entries = System::Collections::Generic::List<RecordEntry>;
    virtual void RequestList(Ref<System::ActionOf<Summaries>> answer) = 0;
    virtual void RequestEntries(Ref<RecordSummary> record, Ref<System::ActionOf<Entries>> answer) = 0;
    virtual void RequestDetails(Ref<RecordSummary> record, Ref<System::ActionOf<RecordDetails>> answer) = 0;
    virtual void RequestEntryData(Ref<System::String> id, Ref<System::ActionOf<RecordEntryData>> answer) = 0;
};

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
