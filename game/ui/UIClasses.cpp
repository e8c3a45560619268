#include "game/ui/UIClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/components/BodyPoseMoverElement.h"
#include "game/components/PoseAnimators.h"
#include "game/components/SlotRow.h"
#include "game/ui/ScreenStandIns.h"
#include "game/ui/VectorListUtils.h"
#include "game/ui/WaitAction.h"

void RegisterUIClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(WaitAction);
    REDER_ASSEMBLY_CLASS(VectorListUtils);
    REDER_ASSEMBLY_CLASS(ScreenBehaviour);
    REDER_ASSEMBLY_CLASS(MenuNavigator);
    REDER_ASSEMBLY_CLASS(UnlockPanel);
    REDER_ASSEMBLY_CLASS(SpriteState);
    REDER_ASSEMBLY_CLASS(SpriteStateSwitcher);
    REDER_ASSEMBLY_CLASS(SlotCountEvent);
    REDER_ASSEMBLY_CLASS(SlotRow);
    REDER_ASSEMBLY_CLASS(MoverPose);
    REDER_ASSEMBLY_CLASS(PoseAnimatorBase);
    REDER_ASSEMBLY_CLASS(PoseAnimator);
    REDER_ASSEMBLY_CLASS(LocalPositionPoseAnimator);
    REDER_ASSEMBLY_CLASS(AnchoredPositionPoseAnimator);
    REDER_ASSEMBLY_CLASS(RotationPoseAnimator);
    REDER_ASSEMBLY_CLASS(KinematicBodyPoseAnimator);
    REDER_ASSEMBLY_CLASS(PoseAnimatorGroup);
    REDER_ASSEMBLY_CLASS(PoseMoveRecord);
    REDER_ASSEMBLY_CLASS(BodyPoseMoverElement);
}
