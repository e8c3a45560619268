// RandomSoundPlayer's shared players, standing in until the clip lists arrive.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

class RandomSoundPlayer final : public System::Object
{
    REDER_CLASS(RandomSoundPlayer, System::Object);
    // Destroys the objects of the shared players and empties the cache.
    static void ClearShared();
};
