// Brings the hero to a stop: it lets go of its device, then its body slows to rest over the given
// time, evenly, on a timed action.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class CallbackAction;
class Hero;

class HeroBrake final : public System::Object
{
    REDER_CLASS(HeroBrake, System::Object);
    static Ref<CallbackAction> Apply(const Ref<Hero>& hero, float seconds);
};
