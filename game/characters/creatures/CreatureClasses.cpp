#include "game/characters/creatures/CreatureClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/creatures/FramePhysicsWalker.h"
#include "game/characters/creatures/PeriodicCatcher.h"
#include "game/characters/creatures/TongueCatcher.h"
#include "game/characters/creatures/WalkingCreature.h"

void RegisterCreatureClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(PeriodicCatcher);
    REDER_ASSEMBLY_CLASS(TongueCatcher);
    REDER_ASSEMBLY_CLASS(IGroundCheck);
    REDER_ASSEMBLY_CLASS(PoseClipEntry);
    REDER_ASSEMBLY_CLASS(WalkingCreature);
    REDER_ASSEMBLY_CLASS(DrivenPhysicsWalker);
    REDER_ASSEMBLY_CLASS(FramePhysicsWalker);
}
