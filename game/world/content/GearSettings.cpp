#include "game/world/content/GearSettings.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(GearSettings, "", "GearSettings")
    REDER_FIELD(equipDuration);
REDER_CLASS_END()
