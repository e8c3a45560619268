#include "game/characters/core/HeroClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AirArcState.h"
#include "game/characters/core/AirControlState.h"
#include "game/characters/core/FlapState.h"
#include "game/characters/core/ClingState.h"
#include "game/characters/core/HoldState.h"
#include "game/characters/core/CommandIndicator.h"
#include "game/characters/core/PatrolState.h"
#include "game/characters/core/DashState.h"
#include "game/characters/core/SurfaceState.h"
#include "game/characters/core/HeroHitReport.h"
#include "game/characters/core/Hero.h"
#include "game/characters/core/GroundPoundState.h"
#include "game/characters/core/DeviceState.h"
#include "game/characters/core/HeroTuning.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/core/LaunchState.h"
#include "game/characters/core/WalkToState.h"
#include "game/world/contraptions/Contraption.h"
#include "game/world/gameplay/BodyControl.h"
#include "game/world/level/HeroTriggerElement.h"
#include "game/world/level/MushroomPiece.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/characters/core/WallStates.h"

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
