// What a record service lists: records, their entries and detail items.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedString.h"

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
