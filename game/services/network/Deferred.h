#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/framework/data/BsonValue.h"
#include "game/services/network/DeviceInfo.h"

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
