// The sound-event components' shared settings and shared players, standing in until the game's
// audio arrives.
#pragma once
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

class SoundRegionElement final : public System::Object
{
    REDER_CLASS(SoundRegionElement, System::Object);
    struct Statics
    {
        Ref<System::String> Prefix;
        bool PostStartEventOnEnable;
        bool SkipRepeatedName;
    };
};

class RandomSoundPlayer final : public System::Object
{
    REDER_CLASS(RandomSoundPlayer, System::Object);
    // Destroys the objects of the shared players and empties the cache.
    static void ClearShared();
};
