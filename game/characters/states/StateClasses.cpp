#include "game/characters/states/StateClasses.h"

#include "game/characters/body/MushroomPiece.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/CharacterLink.h"
#include "game/characters/states/AbilityState.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/AirControlState.h"
#include "game/characters/states/ApproachState.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/core/CharacterLink.h"
#include "game/characters/states/ChargeAttackState.h"
#include "game/characters/states/ClingState.h"
#include "game/characters/states/ContactAttackState.h"
#include "game/characters/states/CreatureJumpStates.h"
#include "game/characters/states/DashState.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/DirectedMoveStates.h"
#include "game/characters/states/EdgeBrakeState.h"
#include "game/characters/states/FlapState.h"
#include "game/characters/states/FreezeState.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/HitPointState.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/states/HopState.h"
#include "game/characters/states/HurtState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/states/LeapAttackState.h"
#include "game/characters/states/LiftState.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/characters/states/PatrolState.h"
#include "game/characters/states/PointLeapState.h"
#include "game/characters/states/PositionWalkState.h"
#include "game/characters/states/PounceState.h"
#include "game/characters/states/PrioritizedState.h"
#include "game/characters/states/RangedAttackStates.h"
#include "game/characters/states/RideState.h"
#include "game/characters/states/SensingState.h"
#include "game/characters/states/SequenceState.h"
#include "game/characters/states/ShotAttackStates.h"
#include "game/characters/states/StateParameter.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/states/ThresholdHurtState.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/states/WallStates.h"
#include "game/characters/states/ZoneWanderState.h"

void RegisterStateClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(IWanderActionTarget);
    REDER_ASSEMBLY_CLASS(SensingState);
    REDER_ASSEMBLY_CLASS(StateParameter);
    REDER_ASSEMBLY_CLASS(ActionRecord);
    REDER_ASSEMBLY_CLASS(WanderZone);
    REDER_ASSEMBLY_CLASS(ZoneWanderState);
    REDER_ASSEMBLY_CLASS(IRefreshable);
    REDER_ASSEMBLY_CLASS(ContactAttackState);
    REDER_ASSEMBLY_CLASS(MotionStateBase);
    REDER_ASSEMBLY_CLASS(LiftZone);
    REDER_ASSEMBLY_CLASS(LiftState);
    REDER_ASSEMBLY_VALUE_TYPE(WalkArgs);
    REDER_ASSEMBLY_CLASS(CharacterLink);
    REDER_ASSEMBLY_CLASS(CharacterState);
    REDER_ASSEMBLY_CLASS(PrioritizedState);
    REDER_ASSEMBLY_CLASS(AbilityState);
    REDER_ASSEMBLY_CLASS(AnimationPlayState);
    REDER_ASSEMBLY_CLASS(EmptyState);
    REDER_ASSEMBLY_CLASS(HurtState::HitArgs);
    REDER_ASSEMBLY_CLASS(HurtState::HitFilter);
    REDER_ASSEMBLY_CLASS(HurtState);
    REDER_ASSEMBLY_CLASS(ReactionHurtState);
    REDER_ASSEMBLY_CLASS(HurtEvent);
    REDER_ASSEMBLY_CLASS(AnimatedHurtState);
    REDER_ASSEMBLY_CLASS(HitPointState);
    REDER_ASSEMBLY_CLASS(ContactDamageRelay);
    REDER_ASSEMBLY_VALUE_TYPE(chrinfo);
    REDER_ASSEMBLY_CLASS(FreezeState);
    REDER_ASSEMBLY_CLASS(PounceState);
    REDER_ASSEMBLY_CLASS(EdgeBrakeState);
    REDER_ASSEMBLY_CLASS(ChargeHitRelay);
    REDER_ASSEMBLY_CLASS(ChargeAttackState);
    REDER_ASSEMBLY_CLASS(RangedChargeAttackState);
    REDER_ASSEMBLY_CLASS(SwingAttackState);
    REDER_ASSEMBLY_CLASS(LeapAttackState);
    REDER_ASSEMBLY_CLASS(RangedAttackState);
    REDER_ASSEMBLY_CLASS(ProjectileThrowState);
    REDER_ASSEMBLY_CLASS(TrackedProjectileThrowState);
    REDER_ASSEMBLY_CLASS(SingleShotAttackState);
    REDER_ASSEMBLY_CLASS(BurstShotAttackState);
    REDER_ASSEMBLY_CLASS(FanShotAttackState);
    REDER_ASSEMBLY_CLASS(SequenceStep);
    REDER_ASSEMBLY_CLASS(SequenceState);
    REDER_ASSEMBLY_CLASS(SpawnOnDeath);
    REDER_ASSEMBLY_CLASS(ContactHitHandler);
    REDER_ASSEMBLY_CLASS(ThresholdHurtState);
    REDER_ASSEMBLY_CLASS(HealthFeedbackHurtState);
    REDER_ASSEMBLY_CLASS(IRideActionReceiver);
    REDER_ASSEMBLY_CLASS(RideState);
    REDER_ASSEMBLY_CLASS(CurvedRideState);
    REDER_ASSEMBLY_CLASS(DirectedMoveState);
    REDER_ASSEMBLY_CLASS(SwoopChaseState);
    REDER_ASSEMBLY_CLASS(GroundContactSwitchState);
    REDER_ASSEMBLY_CLASS(ContactDamageReactionState);
    REDER_ASSEMBLY_CLASS(HopState::AirborneEvent);
    REDER_ASSEMBLY_CLASS(HopState);
    REDER_ASSEMBLY_CLASS(KeepDistanceState::ActiveChangedEvent);
    REDER_ASSEMBLY_CLASS(KeepDistanceState);
    REDER_ASSEMBLY_CLASS(ApproachState);
    REDER_ASSEMBLY_CLASS(TimedPoseState);
    REDER_ASSEMBLY_CLASS(HitboxEventAttackState);
    REDER_ASSEMBLY_CLASS(MoveTargetState);
    REDER_ASSEMBLY_CLASS(WalkToState);
    REDER_ASSEMBLY_CLASS(PatrolState);
    REDER_ASSEMBLY_CLASS(EdgeTurner);
    REDER_ASSEMBLY_VALUE_TYPE(FloatRange);
    REDER_ASSEMBLY_CLASS(WanderState);
    REDER_ASSEMBLY_CLASS(VelocityAnimator);
    REDER_ASSEMBLY_CLASS(DashState);
    REDER_ASSEMBLY_CLASS(HopBackState);
    REDER_ASSEMBLY_CLASS(SurfaceHandler);
    REDER_ASSEMBLY_CLASS(SurfaceState);
    REDER_ASSEMBLY_CLASS(AirControlState);
    REDER_ASSEMBLY_CLASS(FlapPart);
    REDER_ASSEMBLY_CLASS(FlapEvent);
    REDER_ASSEMBLY_CLASS(FlapState);
    REDER_ASSEMBLY_CLASS(HitboxAttackState);
    REDER_ASSEMBLY_CLASS(ClingState);
    REDER_ASSEMBLY_CLASS(HoldReleaseHandler);
    REDER_ASSEMBLY_CLASS(Holdable);
    REDER_ASSEMBLY_CLASS(ReleaseFilter);
    REDER_ASSEMBLY_CLASS(HoldState);
    REDER_ASSEMBLY_CLASS(HomingFlyerState);
    REDER_ASSEMBLY_CLASS(AirEventHandler);
    REDER_ASSEMBLY_CLASS(AirArcState);
    REDER_ASSEMBLY_CLASS(HeroAirState);
    REDER_ASSEMBLY_CLASS(LaunchedHandler);
    REDER_ASSEMBLY_CLASS(LaunchState);
    REDER_ASSEMBLY_CLASS(RopeGateState);
    REDER_ASSEMBLY_CLASS(AbilityEventHandler);
    REDER_ASSEMBLY_CLASS(AbilityFlagHandler);
    REDER_ASSEMBLY_CLASS(GroundPoundState);
    REDER_ASSEMBLY_CLASS(HeroAppearance);
    REDER_ASSEMBLY_CLASS(DeviceState);
    REDER_ASSEMBLY_CLASS(WallState);
    REDER_ASSEMBLY_CLASS(WallSlideState);
    REDER_ASSEMBLY_CLASS(MultiJumpState::JumpEvent);
    REDER_ASSEMBLY_CLASS(MultiJumpState);
    REDER_ASSEMBLY_CLASS(CounterJumpState);
    REDER_ASSEMBLY_CLASS(ChainJumpState);
    REDER_ASSEMBLY_CLASS(LeapProfile);
    REDER_ASSEMBLY_CLASS(PointLeapState);
    REDER_ASSEMBLY_CLASS(PositionWalkState);
}
