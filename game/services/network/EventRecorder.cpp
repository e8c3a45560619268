#include "game/services/network/EventRecorder.h"

namespace
{
const char* const kRecorderXKey = "x";
const char* const kRecorderYKey = "y";
const char* const kRecorderZKey = "z";
} // namespace

Ref<EventRecorder> EventRecorder::Create(const Ref<NetClient>& sink, const Ref<RecorderClock>& clock)
{
    Ref<EventRecorder> recorder = New<EventRecorder>();
    recorder->sink = sink;
    recorder->clock = clock;
    return recorder;
}

void EventRecorder::Start()
{
    if (active != 0)
        Stop();
    active = 1;
    startTime = clock->Invoke();
    recording = New<EventRecording>();
}

void EventRecorder::Record(const Ref<System::String>& name, const Ref<BsonObject>& payload)
{
    if (active == 0)
        return;
    recording->Add(New<RecordedEvent>(name, payload, clock->Invoke() - startTime));
}

void EventRecorder::RecordValue(const Ref<System::String>& name, const Ref<BsonValue>& value)
{
    if (active == 0)
        return;
    Ref<RecordedEvent> event = New<RecordedEvent>(name, New<BsonObject>(), clock->Invoke() - startTime);
    event->set_Data(value);
    recording->Add(event);
}

void EventRecorder::Stop()
{
    if (active == 0)
        return;
    recording->set_Duration(clock->Invoke() - startTime);
    Ref<EventRecording> finished = recording;
    recording = nullptr;
    active = 0;
    // A session made without a network client has no sink: its recording is dropped.
    if (sink)
        sink->RecordingFinished(finished, finished->get_Duration());
}

Ref<BsonObject> EventRecorder::Vector2ToBson(float x, float y)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str(kRecorderXKey), BsonValue::FromFloat(x));
    document->set_Item(Str(kRecorderYKey), BsonValue::FromFloat(y));
    return document;
}

Ref<BsonObject> EventRecorder::Vector3ToBson(float x, float y, float z)
{
    Ref<BsonObject> document = Vector2ToBson(x, y);
    document->set_Item(Str(kRecorderZKey), BsonValue::FromFloat(z));
    return document;
}

RederEngine::Vector2 EventRecorder::BsonToVector2(const Ref<BsonObject>& document)
{
    return {document->get_Item(Str(kRecorderXKey))->get_AsFloat(), document->get_Item(Str(kRecorderYKey))->get_AsFloat()};
}

RederEngine::Vector3 EventRecorder::BsonToVector3(const Ref<BsonObject>& document)
{
    const RederEngine::Vector2 xy = BsonToVector2(document);
    return {xy.x, xy.y, document->get_Item(Str(kRecorderZKey))->get_AsFloat()};
}

REDER_CLASS_BEGIN(RecorderClock, "", "RecorderClock")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventRecorder, "", "EventRecorder")
    REDER_FIELD_ACCESS(sink, kFieldPrivate);
    REDER_FIELD_ACCESS(active, kFieldPrivate);
    REDER_FIELD_ACCESS(recording, kFieldPrivate);
    REDER_FIELD_ACCESS(clock, kFieldPrivate);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_METHOD(Create);
    REDER_METHOD(get_Sink);
    REDER_METHOD(Start);
    REDER_METHOD(Record);
    REDER_METHOD(RecordValue);
    REDER_METHOD(Stop);
    REDER_METHOD(get_IsRecording);
    REDER_METHOD(Vector2ToBson);
    REDER_METHOD(Vector3ToBson);
    REDER_METHOD(BsonToVector2);
    REDER_METHOD(BsonToVector3);
REDER_CLASS_END()
