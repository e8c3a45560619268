#include "game/framework/utils/ComponentEventRelay.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

void ComponentEventRelay::Start()
{
    if (handler.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("ComponentEventRelay: no handler"));
    handler->Invoke(this);
}

REDER_CLASS_BEGIN(ComponentRelayHandler, "", "ComponentRelayHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ComponentEventRelay, "", "ComponentEventRelay")
    REDER_FIELD(handler);
    REDER_METHOD(Start);
REDER_CLASS_END()
