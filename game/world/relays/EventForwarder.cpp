#include "game/world/relays/EventForwarder.h"

#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

void EventForwarder::ctor()
{
    floatValue = 1.0f;
    forwarded = New<ForwardedObjectEvent>();
}

void EventForwarder::Forward(Ref<RederEngine::Object> object)
{
    Ref<ForwardedObject> passed = New<ForwardedObject>();
    passed->object = object;
    passed->id = RederEngine::Object::OperatorBool(object) ? object->GetInstanceID() : 0;
    forwarded->Invoke(passed);
}

REDER_CLASS_BEGIN(ForwardedObject, "", "ForwardedObject")
    REDER_FIELD(object);
    REDER_FIELD(id);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ForwardedObjectEvent, "", "ForwardedObjectEvent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventForwarder, "", "EventForwarder")
    REDER_FIELD(floatValue);
    REDER_FIELD(forwarded);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_FloatValue);
    REDER_METHOD(set_FloatValue);
    REDER_METHOD(Forward);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IPairSide, "", "IPairSide")
    REDER_METHOD(Apply);
    REDER_METHOD(Query);
REDER_CLASS_END()
