// HeroTuning: the configuration values the hero reads (manual facing, the pound-ground prefix,
// the developer-input flag, the steer-lock time), standing in until the director's tuning
// carries them. Tests and the level set the fields.
#pragma once
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

class HeroTuning final : public System::Object
{
    REDER_CLASS(HeroTuning, System::Object);
    struct Statics
    {
        Ref<HeroTuning> instance;
    };
    void ctor() { steerLockTime = 0.3f; }
    // Made on first use with the defaults.
    static Ref<HeroTuning> get_Instance();

    int32_t manualFacing;
    Ref<System::String> poundGroundPrefix;
    bool developerInput;
    float steerLockTime;
};
