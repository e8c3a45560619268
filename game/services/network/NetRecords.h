// What the telemetry server's replies become for the game: devices, record summaries and one
// downloaded record, plus the small value holder whose callback waits for a value.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/framework/data/BsonValue.h"

class DeviceInfo final : public System::Object
{
    REDER_CLASS(DeviceInfo, System::Object);
    void ctor() { recordCount = -1; }

    Ref<System::String> label; // the key under which the server lists the device's records
    Ref<System::String> id;
    Ref<System::String> model;
    Ref<System::String> name;
    int32_t recordCount;       // -1 until a record list was read
};

class DeviceList final : public System::Object
{
    REDER_CLASS(DeviceList, System::Object);
    Ref<System::Array<DeviceInfo>> devices;
};

class TelemetryRecordSummary final : public System::Object
{
    REDER_CLASS(TelemetryRecordSummary, System::Object);
    Ref<System::Object> id; // boxed int
    System::DateTime date;
    Ref<BsonObject> data;   // always null in a list
    int64_t size;
    float length;
    float unused;
};

class RecordList final : public System::Object
{
    REDER_CLASS(RecordList, System::Object);
    Ref<System::Array<TelemetryRecordSummary>> records;
};

class RecordReply final : public System::Object
{
    REDER_CLASS(RecordReply, System::Object);
    Ref<System::Object> id; // boxed int
    System::DateTime date;
    Ref<BsonObject> document;
};

// A value that may come later: Then runs its callback at once when resolved, else keeps it.
class Deferred final : public System::Object
{
    REDER_CLASS(Deferred, System::Object);
    // Replaces an earlier pending callback.
    void Then(const Ref<System::ActionOf<System::Object>>& callback);
    // Runs the pending callback once and forgets it.
    void Resolve(const Ref<System::Object>& result);
    Ref<System::Object> get_Value() { return value; }
    Ref<System::ActionOf<System::Object>> get_Pending() { return pending; }

    Ref<System::Object> value;
    bool resolved;
    Ref<System::ActionOf<System::Object>> pending;
};
