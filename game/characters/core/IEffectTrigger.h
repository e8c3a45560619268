// Something an effect slot can set off: the pound gear's start and landing effects, for one.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

class IEffectTrigger
{
    REDER_INTERFACE(IEffectTrigger);
    // True when it went off.
    virtual bool Trigger() = 0;
};
