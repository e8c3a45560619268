// Recorded sessions: named, time-stamped events with a payload document, kept as one BSON
// document so that a recording travels as its bytes.
#pragma once
#include "game/framework/data/BsonValue.h"

class RecordedEvent final : public System::Object
{
    REDER_CLASS(RecordedEvent, System::Object);

    void ctor();
    // A null payload is logged and stored as an empty document, so the recording stays writable.
    void ctor(const Ref<System::String>& name, const Ref<BsonObject>& payload, float time);
    // Wraps the document itself, no copy.
    static Ref<RecordedEvent> FromBson(const Ref<BsonObject>& document);

    Ref<System::String> get_Name();
    void set_Name(const Ref<System::String>& value);
    Ref<BsonValue> get_Data();
    void set_Data(const Ref<BsonValue>& value);
    float get_Time();
    void set_Time(float value);

    Ref<BsonObject> document;
};

class EventRecording final : public System::Object
{
    REDER_CLASS(EventRecording, System::Object);

    void ctor();
    Ref<BsonArray> get_Events();
    void set_Events(const Ref<BsonArray>& value);
    float get_Duration();
    void set_Duration(float value);

    void Add(const Ref<RecordedEvent>& event);
    Ref<RecordedEvent> Get(int32_t index);
    void Set(int32_t index, const Ref<RecordedEvent>& event);
    int32_t get_Count();

    Ref<System::Array<uint8_t>> ToBytes();
    void LoadFromBytes(const Ref<System::Array<uint8_t>>& bytes);

    Ref<BsonObject> document;
};
