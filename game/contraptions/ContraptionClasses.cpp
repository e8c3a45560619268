#include "game/contraptions/ContraptionClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/contraptions/Rope.h"
#include "game/contraptions/RopeKind.h"

REDER_ASSEMBLY_BEGIN(RegisterContraptionClasses)
    REDER_ASSEMBLY_CLASS(RopeKind);
    REDER_ASSEMBLY_CLASS(RopeKindList);
    REDER_ASSEMBLY_CLASS(RopeKindDatabase);
    REDER_ASSEMBLY_CLASS(RopeLink);
    REDER_ASSEMBLY_CLASS(RopeEndJoints);
    REDER_ASSEMBLY_CLASS(Rope);
    REDER_ASSEMBLY_CLASS(RopeVisibilitySwitch);
REDER_ASSEMBLY_END()
