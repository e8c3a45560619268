// HeroTuning: the game director's tuning object, the values of the hero's feel that the director
// carries rather than the configuration.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class HeroTuning final : public System::Object
{
    REDER_CLASS(HeroTuning, System::Object);
    static constexpr float kDefaultSteerLockTime = 0.3f;
    void ctor() { steerLockTime = kDefaultSteerLockTime; }

    // Seconds a launch or bounce keeps movement commands from steering.
    float steerLockTime;
};
