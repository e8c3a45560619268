// The controller rumble that camera shakes ask for. The controller kit implements it and makes
// its active controller known here; without one, shakes rumble nothing.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"

class ControllerRumble
{
    REDER_INTERFACE(ControllerRumble);
    virtual void Rumble(float low, float high) = 0;
    virtual void StopRumble() = 0;
};

class RumbleControllers final : public System::Object
{
    REDER_CLASS(RumbleControllers, System::Object);
    struct Statics
    {
        Ref<ControllerRumble> active;
    };
    static Ref<ControllerRumble> get_Active() { return StaticsOf<RumbleControllers>().active; }
    static void set_Active(Ref<ControllerRumble> value) { StaticsOf<RumbleControllers>().active = value; }
};
