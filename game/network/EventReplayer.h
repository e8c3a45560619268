// EventReplayer: walks a recording in time, handing each due event to its handler, standing in
// until the networking code arrives.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/framework/recording/EventRecorder.h"

class EventReplayer final : public System::Object
{
    REDER_CLASS(EventReplayer, System::Object);

    void ctor(const Ref<EventRecording>& events, const Ref<System::ActionOf<RecordedEvent>>& handler, const Ref<RecorderClock>& clock, const Ref<System::Action>& onEnd);
    void DeliverNext();
    // Delivers every due event; once all are delivered, each call runs the end handler.
    void Update();
    float get_Duration();
    float get_Elapsed() { return timeSource->Invoke() - startTime; }
    // Moving the start later than a frame goes back to the base index.
    void Seek(float seconds);

    Ref<EventRecording> recording;
    Ref<System::ActionOf<RecordedEvent>> eventHandler;
    Ref<RecorderClock> timeSource;
    Ref<System::Action> endHandler;
    int32_t index;
    int32_t baseIndex;
    float startTime;
};
