#include "game/audio/SoundRegionElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/StandInCalls.h"

void RandomSoundPlayer::ClearShared()
{
    StandInCalls::Note("RandomSoundPlayer.ClearShared");
}

REDER_CLASS_BEGIN(SoundRegionElement, "", "SoundRegionElement")
    REDER_STATICS();
    REDER_STATIC_FIELD(Prefix);
    REDER_STATIC_FIELD(PostStartEventOnEnable);
    REDER_STATIC_FIELD(SkipRepeatedName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomSoundPlayer, "", "RandomSoundPlayer")
    REDER_METHOD(ClearShared);
REDER_CLASS_END()
