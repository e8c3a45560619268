// EventReplayer: plays a recording back against a clock, handing each due event to its handler in
// order; once all are handed out every update runs the end action. Seeking back by more than a
// frame replays from the first index.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/services/network/EventRecorder.h"

class EventReplayer final : public System::Object
{
    REDER_CLASS(EventReplayer, System::Object);

    void ctor(const Ref<EventRecording>& events, const Ref<System::ActionOf<RecordedEvent>>& handler, const Ref<RecorderClock>& clock, const Ref<System::Action>& onEnd);
    static Ref<EventReplayer> Create(const Ref<EventRecording>& events, const Ref<System::ActionOf<RecordedEvent>>& handler, const Ref<RecorderClock>& clock,
                                     const Ref<System::Action>& onEnd)
    {
        return New<EventReplayer>(events, handler, clock, onEnd);
    }
    void DeliverNext();
    // Delivers every due event (never one before firstIndex); once all are delivered, each call
    // runs the end handler.
    void Update();
    float get_Duration();
    float get_Elapsed() { return timeSource->Invoke() - startTime; }
    int32_t get_NextIndex() { return nextIndex; }
    // Moving the start later than a frame goes back to the base index.
    void Seek(float seconds);

    Ref<EventRecording> recording;
    Ref<System::ActionOf<RecordedEvent>> eventHandler;
    Ref<RecorderClock> timeSource;
    Ref<System::Action> endHandler;
    int32_t nextIndex;
    int32_t firstIndex;
    float startTime;
};
