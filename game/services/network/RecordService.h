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
#include "game/services/network/RecordSummary.h"

class NetClient;
class RecordList;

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
