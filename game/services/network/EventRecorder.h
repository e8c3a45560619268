// EventRecorder: records named events against a clock and hands each finished recording, whole,
// to its sink when it stops (or when a new one starts).
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/framework/recording/EventRecording.h"
#include "game/services/network/NetClient.h"

// The current time in seconds.
class RecorderClock final : public DelegateOf<RecorderClock, float()>
{
    REDER_CLASS(RecorderClock, System::MulticastDelegate);
};

class EventRecorder final : public System::Object
{
    REDER_CLASS(EventRecorder, System::Object);

    static Ref<EventRecorder> Create(const Ref<NetClient>& sink, const Ref<RecorderClock>& clock);
    Ref<NetClient> get_Sink() { return sink; }

    // A running recording goes to the sink first.
    void Start();
    // Dropped while inactive.
    void Record(const Ref<System::String>& name, const Ref<BsonObject>& payload);
    // The same for a value of any kind (a number as well as a document).
    void RecordValue(const Ref<System::String>& name, const Ref<BsonValue>& value);
    void Stop();
    bool get_IsRecording() const { return active != 0; }

    static Ref<BsonObject> Vector2ToBson(float x, float y);
    static Ref<BsonObject> Vector3ToBson(float x, float y, float z);
    static RederEngine::Vector2 BsonToVector2(const Ref<BsonObject>& document);
    static RederEngine::Vector3 BsonToVector3(const Ref<BsonObject>& document);

    Ref<NetClient> sink;
    int32_t active;
    Ref<EventRecording> recording;
    Ref<RecorderClock> clock;
    float startTime;
};
