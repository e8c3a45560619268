#include "game/framework/recording/EventRecording.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/framework/data/BsonCodec.h"

namespace
{
const char* const kRecordedEventNameKey = "name";
const char* const kRecordedEventDataKey = "data";
const char* const kRecordedEventTimeKey = "time";
const char* const kRecordingEventsKey = "events";
const char* const kRecordingDurationKey = "duration";
} // namespace

void RecordedEvent::ctor()
{
    document = New<BsonObject>();
    document->set_Item(Str(kRecordedEventDataKey), New<BsonObject>());
}

void RecordedEvent::ctor(const Ref<System::String>& name, const Ref<BsonObject>& payload, float time)
{
    ctor();
    Ref<BsonObject> data = payload;
    if (data.Get() == nullptr)
    {
        RederEngine::Debug::Log(Str("RecordedEvent: event recorded without data"));
        data = New<BsonObject>();
    }
    set_Name(name);
    set_Data(data);
    set_Time(time);
}

Ref<RecordedEvent> RecordedEvent::FromBson(const Ref<BsonObject>& document)
{
    Ref<RecordedEvent> event = New<RecordedEvent>();
    event->document = document;
    return event;
}

Ref<System::String> RecordedEvent::get_Name()
{
    return document->get_Item(Str(kRecordedEventNameKey))->get_AsString();
}

void RecordedEvent::set_Name(const Ref<System::String>& value)
{
    document->set_Item(Str(kRecordedEventNameKey), BsonValue::FromString(value));
}

Ref<BsonValue> RecordedEvent::get_Data()
{
    return document->get_Item(Str(kRecordedEventDataKey));
}

void RecordedEvent::set_Data(const Ref<BsonValue>& value)
{
    document->set_Item(Str(kRecordedEventDataKey), value);
}

float RecordedEvent::get_Time()
{
    return document->get_Item(Str(kRecordedEventTimeKey))->get_AsFloat();
}

void RecordedEvent::set_Time(float value)
{
    document->set_Item(Str(kRecordedEventTimeKey), BsonValue::FromFloat(value));
}

void EventRecording::ctor()
{
    document = New<BsonObject>();
    document->set_Item(Str(kRecordingEventsKey), New<BsonArray>());
}

Ref<BsonArray> EventRecording::get_Events()
{
    return Cast<BsonArray>(document->get_Item(Str(kRecordingEventsKey)));
}

void EventRecording::set_Events(const Ref<BsonArray>& value)
{
    document->set_Item(Str(kRecordingEventsKey), value);
}

float EventRecording::get_Duration()
{
    return document->get_Item(Str(kRecordingDurationKey))->get_AsFloat();
}

void EventRecording::set_Duration(float value)
{
    document->set_Item(Str(kRecordingDurationKey), BsonValue::FromFloat(value));
}

void EventRecording::Add(const Ref<RecordedEvent>& event)
{
    get_Events()->Add(event->document);
}

Ref<RecordedEvent> EventRecording::Get(int32_t index)
{
    return RecordedEvent::FromBson(Cast<BsonObject>(get_Events()->get_Item(index)));
}

void EventRecording::Set(int32_t index, const Ref<RecordedEvent>& event)
{
    get_Events()->set_Item(index, event->document);
}

int32_t EventRecording::get_Count()
{
    return get_Events()->get_Count();
}

Ref<System::Array<uint8_t>> EventRecording::ToBytes()
{
    Ref<System::Array<uint8_t>> bytes = BsonCodec::Dump(document);
    RederEngine::Debug::Log(System::String::Concat(Str("EventRecording: "), System::Int32{bytes->get_Length()}.ToString(), Str(" bytes")));
    return bytes;
}

void EventRecording::LoadFromBytes(const Ref<System::Array<uint8_t>>& bytes)
{
    document = BsonCodec::Load(bytes);
}

REDER_CLASS_BEGIN(RecordedEvent, "", "RecordedEvent")
    REDER_FIELD_ACCESS(document, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(const Ref<System::String>&, const Ref<BsonObject>&, float));
    REDER_METHOD(FromBson);
    REDER_METHOD(get_Name);
    REDER_METHOD(set_Name);
    REDER_METHOD(get_Data);
    REDER_METHOD(set_Data);
    REDER_METHOD(get_Time);
    REDER_METHOD(set_Time);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventRecording, "", "EventRecording")
    REDER_FIELD_ACCESS(document, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Events);
    REDER_METHOD(set_Events);
    REDER_METHOD(get_Duration);
    REDER_METHOD(set_Duration);
    REDER_METHOD(Add);
    REDER_METHOD(Get);
    REDER_METHOD(Set);
    REDER_METHOD(get_Count);
    REDER_METHOD(ToBytes);
    REDER_METHOD(LoadFromBytes);
REDER_CLASS_END()
