// Forwards an object with its instance id as an event.
#pragma once
#include "api/core/RederEvent.h"
#include "game/world/contraptions/IntValueBase.h"

// What an event forwarder hands on: the object and its instance id.
class ForwardedObject final : public System::Object
{
    REDER_CLASS(ForwardedObject, System::Object);
    Ref<RederEngine::Object> object;
    int32_t id;
};

class ForwardedObjectEvent final : public RederEngine::Events::RederEvent1<ForwardedObject>
{
    REDER_CLASS(ForwardedObjectEvent, RederEngine::Events::RederEvent1<ForwardedObject>);
};

class EventForwarder final : public IntValueBase
{
    REDER_CLASS(EventForwarder, IntValueBase);
    void ctor();
    float get_FloatValue() { return floatValue; }
    void set_FloatValue(float v) { floatValue = v; }
    // A missing object goes on with id 0.
    void Forward(Ref<RederEngine::Object> object);

    float floatValue;
    Ref<ForwardedObjectEvent> forwarded;
};

// One side of a two-sided pair.
class IPairSide
{
    REDER_INTERFACE(IPairSide);
    virtual void Apply(Ref<System::Object> argument) = 0;
    virtual int32_t Query() = 0;
};
