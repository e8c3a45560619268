#include "game/characters/HeroTuning.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "engine/scripting/runtime/ManagedNew.h"

Ref<HeroTuning> HeroTuning::get_Instance()
{
    Statics& statics = StaticsOf<HeroTuning>();
    if (!statics.instance)
        statics.instance = New<HeroTuning>();
    return statics.instance;
}

REDER_CLASS_BEGIN(HeroTuning, "", "HeroTuning")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(manualFacing);
    REDER_FIELD(poundGroundPrefix);
    REDER_FIELD(developerInput);
    REDER_FIELD(steerLockTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
REDER_CLASS_END()
