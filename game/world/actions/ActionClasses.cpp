#include "game/world/actions/ActionClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/actions/ArcMoveAction.h"
#include "game/world/actions/ScaleTween.h"
#include "game/world/actions/TransformTweens.h"
#include "game/world/actions/VelocityMoveAction.h"

void RegisterActionClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ArcMoveAction);
    REDER_ASSEMBLY_CLASS(LocalMoveAction);
    REDER_ASSEMBLY_CLASS(FollowMoveAction);
    REDER_ASSEMBLY_CLASS(VelocityMoveAction);
    REDER_ASSEMBLY_CLASS(SidewaysOscillator);
    REDER_ASSEMBLY_CLASS(AxisRotationAction);
    REDER_ASSEMBLY_CLASS(RotationLerpAction);
    REDER_ASSEMBLY_CLASS(TransformPlacement);
    REDER_ASSEMBLY_CLASS(ScaleTween);
}
