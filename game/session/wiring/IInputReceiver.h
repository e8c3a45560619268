// The numbered input of objects that are not level elements (characters, their states, players):
// the same shape as a level element's input handler.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

class IInputReceiver
{
    REDER_INTERFACE(IInputReceiver);
    virtual Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) = 0;
};
