// The telemetry server's devices and a summary of their records.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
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
