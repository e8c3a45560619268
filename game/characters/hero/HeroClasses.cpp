#include "game/characters/hero/HeroClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/AirControlState.h"
#include "game/characters/states/FlapState.h"
#include "game/characters/states/ClingState.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/hero/CommandIndicator.h"
#include "game/characters/states/PatrolState.h"
#include "game/characters/states/DashState.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/hero/HeroTuning.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/body/Contraption.h"
#include "game/characters/body/BodyControl.h"
#include "game/world/level/HeroTriggerElement.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/characters/states/WallStates.h"

REDER_ASSEMBLY_BEGIN(RegisterHeroClasses)
    REDER_ASSEMBLY_CLASS(Contraption);
    REDER_ASSEMBLY_CLASS(BodyControl);
    REDER_ASSEMBLY_CLASS(MushroomPiece);
    REDER_ASSEMBLY_CLASS(HeroTriggerElement);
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
    REDER_ASSEMBLY_CLASS(JumpPhysics);
    REDER_ASSEMBLY_CLASS(AirEventHandler);
    REDER_ASSEMBLY_CLASS(AirArcState);
    REDER_ASSEMBLY_CLASS(HeroAirState);
    REDER_ASSEMBLY_CLASS(LaunchHandler);
    REDER_ASSEMBLY_CLASS(LaunchState);
    REDER_ASSEMBLY_CLASS(RopeGateState);
    REDER_ASSEMBLY_CLASS(AbilityEventHandler);
    REDER_ASSEMBLY_CLASS(AbilityFlagHandler);
    REDER_ASSEMBLY_CLASS(GroundPoundState);
    REDER_ASSEMBLY_CLASS(HeroAppearance);
    REDER_ASSEMBLY_CLASS(DeviceState);
    REDER_ASSEMBLY_CLASS(WallState);
    REDER_ASSEMBLY_CLASS(WallSlideState);
    REDER_ASSEMBLY_CLASS(HeroTuning);
    REDER_ASSEMBLY_VALUE_TYPE(DamageCause);
    REDER_ASSEMBLY_VALUE_TYPE(TakeDamageParams);
    REDER_ASSEMBLY_VALUE_TYPE(HeroHitReport);
    REDER_ASSEMBLY_CLASS(HeroHitHandler);
    REDER_ASSEMBLY_CLASS(HeroUseHandler);
    REDER_ASSEMBLY_CLASS(PoundLandedHandler);
    REDER_ASSEMBLY_CLASS(GearTool);
    REDER_ASSEMBLY_CLASS(Hero::Gear);
    REDER_ASSEMBLY_CLASS(Hero::ThrowGear);
    REDER_ASSEMBLY_CLASS(Hero::PoundGear);
    REDER_ASSEMBLY_CLASS(Hero::ThrowGearChangedEvent);
    REDER_ASSEMBLY_CLASS(Hero);
    REDER_ASSEMBLY_CLASS(CommandIndicator);
REDER_ASSEMBLY_END()
