#include "game/characters/hero/HeroTuning.h"

REDER_CLASS_BEGIN(HeroTuning, "", "HeroTuning")
    REDER_FIELD(steerLockTime);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
