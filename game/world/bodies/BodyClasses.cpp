#include "game/world/bodies/BodyClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/bodies/BodyMovers.h"
#include "game/world/bodies/BodyPool.h"
#include "game/world/bodies/BodyPoseMoverElement.h"
#include "game/world/bodies/BodySequenceElement.h"
#include "game/world/bodies/BodyWatchers.h"
#include "game/world/bodies/CurveConveyor.h"
#include "game/world/bodies/CurveMovers.h"
#include "game/world/bodies/ExplosionForce.h"
#include "game/world/bodies/FallingBody.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"
#include "game/world/bodies/KinematicMoverElement.h"
#include "game/world/bodies/PooledRunnerElement.h"
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/world/bodies/RigidbodyHandle.h"
#include "game/world/bodies/RigidbodyLogic.h"
#include "game/world/bodies/RigidbodyPusher.h"
#include "game/world/bodies/SweepGuard.h"

void RegisterBodyClasses(ManagedAssemblyBuilder& assembly)
{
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
    REDER_ASSEMBLY_CLASS(KinematicMoverElement);
    REDER_ASSEMBLY_VALUE_TYPE(ConveyorRider);
    REDER_ASSEMBLY_CLASS(CurveConveyor);
    REDER_ASSEMBLY_CLASS(RigidbodyFollower);
    REDER_ASSEMBLY_CLASS(ThrowAtTargetElement);
    REDER_ASSEMBLY_CLASS(JointAnchorSync);
    REDER_ASSEMBLY_CLASS(HingeChainStraightener);
    REDER_ASSEMBLY_CLASS(VelocityEventsElement);
    REDER_ASSEMBLY_CLASS(HingeWithOutputsElement);
    REDER_ASSEMBLY_CLASS(BodySoundElement);
    REDER_ASSEMBLY_CLASS(BodySoundRelay);
    REDER_ASSEMBLY_CLASS(RigidbodyForceElement);
    REDER_ASSEMBLY_CLASS(RigidbodyOperationsElement);
    REDER_ASSEMBLY_CLASS(RigidbodyHashSetElement);
    REDER_ASSEMBLY_CLASS(RigidbodyToTransformElement);
    REDER_ASSEMBLY_CLASS(CurveMover);
    REDER_ASSEMBLY_CLASS(PathMover);
    REDER_ASSEMBLY_CLASS(PathLibrary);
    REDER_ASSEMBLY_CLASS(BodyPool);
    REDER_ASSEMBLY_CLASS(RunnerRun);
    REDER_ASSEMBLY_CLASS(RunnerLaunch);
    REDER_ASSEMBLY_CLASS(PooledRunnerElement);
    REDER_ASSEMBLY_CLASS(ActorStep);
    REDER_ASSEMBLY_CLASS(SequenceActor);
    REDER_ASSEMBLY_CLASS(ActorMove);
    REDER_ASSEMBLY_CLASS(SequenceWalk);
    REDER_ASSEMBLY_CLASS(BodySequenceElement);
    REDER_ASSEMBLY_CLASS(FallingBody);
    REDER_ASSEMBLY_CLASS(BoxStretcher);
    REDER_ASSEMBLY_CLASS(PointRecord);
    REDER_ASSEMBLY_CLASS(PointList);
    REDER_ASSEMBLY_CLASS(RigidbodyPusher);
    REDER_ASSEMBLY_CLASS(SweepGuard);
    REDER_ASSEMBLY_CLASS(ExplosionForce);
    REDER_ASSEMBLY_CLASS(RigidbodyHandle);
}
