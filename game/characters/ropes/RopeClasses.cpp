#include "game/characters/ropes/RopeClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/ropes/RopeKind.h"
#include "game/characters/ropes/RopeVisibilitySwitch.h"

void RegisterRopeClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(RopeKind);
    REDER_ASSEMBLY_CLASS(RopeKindList);
    REDER_ASSEMBLY_CLASS(RopeKindDatabase);
    REDER_ASSEMBLY_CLASS(RopeLink);
    REDER_ASSEMBLY_CLASS(RopeEndJoints);
    REDER_ASSEMBLY_CLASS(Rope);
    REDER_ASSEMBLY_CLASS(RopeVisibilitySwitch);
    REDER_ASSEMBLY_CLASS(RopeClimber);
    REDER_ASSEMBLY_CLASS(RopeRider);
}
