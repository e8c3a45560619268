#include "game/services/network/EventReplayer.h"

#include "api/core/Time.h"

void EventReplayer::ctor(const Ref<EventRecording>& events, const Ref<System::ActionOf<RecordedEvent>>& handler, const Ref<RecorderClock>& clock, const Ref<System::Action>& onEnd)
{
    recording = events;
    eventHandler = handler;
    timeSource = clock;
    endHandler = onEnd;
    startTime = clock->Invoke();
}

void EventReplayer::DeliverNext()
{
    Ref<RecordedEvent> event = recording->Get(nextIndex);
    ++nextIndex;
    eventHandler->Invoke(event);
}

void EventReplayer::Update()
{
    if (nextIndex < firstIndex)
        nextIndex = firstIndex;
    const float elapsed = get_Elapsed();
    while (nextIndex < recording->get_Count() && elapsed >= recording->Get(nextIndex)->get_Time())
        DeliverNext();
    if (nextIndex >= recording->get_Count() && endHandler.Get() != nullptr)
        endHandler->Invoke();
}

float EventReplayer::get_Duration()
{
    if (!recording || recording->get_Count() == 0)
        return 0.0f;
    return recording->Get(recording->get_Count() - 1)->get_Time();
}

void EventReplayer::Seek(float seconds)
{
    const float start = timeSource->Invoke() - seconds;
    if (start - startTime > RederEngine::Time::get_deltaTime())
        nextIndex = firstIndex;
    startTime = start;
}

REDER_CLASS_BEGIN(EventReplayer, "", "EventReplayer")
    REDER_FIELD(recording);
    REDER_FIELD(eventHandler);
    REDER_FIELD(timeSource);
    REDER_FIELD(endHandler);
    REDER_FIELD(nextIndex);
    REDER_FIELD(firstIndex);
    REDER_FIELD(startTime);
    REDER_CONSTRUCTOR(void(const Ref<EventRecording>&, const Ref<System::ActionOf<RecordedEvent>>&, const Ref<RecorderClock>&, const Ref<System::Action>&));
    REDER_METHOD(DeliverNext);
    REDER_METHOD(Update);
    REDER_METHOD(get_Duration);
    REDER_METHOD(get_Elapsed);
    REDER_METHOD(Seek);
    REDER_METHOD(Create);
    REDER_METHOD(get_NextIndex);
REDER_CLASS_END()
