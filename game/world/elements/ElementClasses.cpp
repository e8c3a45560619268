#include "game/world/elements/ElementClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/elements/AnimatedHitArea.h"
#include "game/world/elements/AnimatedObjectElement.h"
#include "game/world/elements/ArcLaunchElement.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/world/elements/AutoRunElement.h"
#include "game/world/elements/AutoRunnerElement.h"
#include "game/world/elements/CharacterListElement.h"
#include "game/world/elements/CharacterScriptElement.h"
#include "game/world/elements/CharacterSpawnElement.h"
#include "game/world/elements/CharacterWatchElement.h"
#include "game/world/elements/ChoiceBubbles.h"
#include "game/world/elements/ChoicePrompt.h"
#include "game/world/elements/ComponentListElement.h"
#include "game/world/elements/CountedValue.h"
#include "game/world/elements/CurvePathElement.h"
#include "game/world/elements/DiagnosticsProbe.h"
#include "game/world/elements/DormantElement.h"
#include "game/world/elements/FollowerElement.h"
#include "game/world/elements/FollowingLimitElement.h"
#include "game/world/elements/GearStationElement.h"
#include "game/world/elements/GestureTutorial.h"
#include "game/world/elements/GroundAnchorGroup.h"
#include "game/world/elements/GroundSurface.h"
#include "game/world/elements/HitAreaElement.h"
#include "game/world/elements/ImpactSensor.h"
#include "game/world/elements/InertTargetedElement.h"
#include "game/world/elements/JointElements.h"
#include "game/world/elements/KillListElement.h"
#include "game/world/elements/LaunchPad.h"
#include "game/world/elements/LaunchPadSpawnElement.h"
#include "game/world/elements/LaunchRecycler.h"
#include "game/world/elements/ManualTriggerElement.h"
#include "game/world/elements/MoveCharacterElement.h"
#include "game/world/elements/MushroomSpawnerElement.h"
#include "game/world/elements/NpcMeetingElement.h"
#include "game/world/elements/OrbitProjectile.h"
#include "game/world/elements/OwnerLinkElement.h"
#include "game/world/elements/ParticleEffectControl.h"
#include "game/world/elements/PickupSpawner.h"
#include "game/world/elements/PickupSpotElement.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/world/elements/PlainTargetHolder.h"
#include "game/world/elements/PolygonElement.h"
#include "game/world/elements/PolygonSurfaceElement.h"
#include "game/world/elements/PoolSpawnElement.h"
#include "game/world/elements/PoolSpawners.h"
#include "game/world/elements/PooledSpawnerElement.h"
#include "game/world/elements/PhysicalBodyElement.h"
#include "game/world/elements/PrefabSpawner.h"
#include "game/world/elements/SceneChangeElement.h"
#include "game/world/elements/PresentationElements.h"
#include "game/world/elements/PressButton.h"
#include "game/world/elements/PressureButtonRecord.h"
#include "game/world/elements/PressurePlateElement.h"
#include "game/world/elements/ProjectileLauncher.h"
#include "game/world/elements/PropElements.h"
#include "game/world/elements/RandomClipPlayer.h"
#include "game/world/elements/ShooterElement.h"
#include "game/world/elements/ShooterElementVariant.h"
#include "game/world/elements/SmoothValueElements.h"
#include "game/world/elements/SpriteTriggerElement.h"
#include "game/world/elements/StyleSettings.h"
#include "game/world/elements/SwayOnContact.h"
#include "game/world/elements/TargetHolderBase.h"
#include "game/world/elements/ThrowConfig.h"
#include "game/world/elements/ThrowPlaceElement.h"
#include "game/world/elements/TimedTrapElement.h"
#include "game/world/elements/TimingElements.h"
#include "game/world/elements/TintedGroupElement.h"
#include "game/world/elements/Trampoline.h"
#include "game/world/elements/TriggerAreaElement.h"
#include "game/world/elements/TypeReference.h"
#include "game/world/elements/VisualHolderBase.h"
#include "game/world/elements/WalkingCreatureSpawner.h"

void RegisterElementClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(SmoothColorElement);
    REDER_ASSEMBLY_CLASS(SmoothFloatElement);
    REDER_ASSEMBLY_CLASS(SmoothVector3Element);
    REDER_ASSEMBLY_CLASS(RotatedPointElement);
    REDER_ASSEMBLY_CLASS(AttachedElement);
    REDER_ASSEMBLY_CLASS(ParentedElement);
    REDER_ASSEMBLY_CLASS(PolygonElement);
    REDER_ASSEMBLY_CLASS(ArcLaunch);
    REDER_ASSEMBLY_CLASS(ArcLaunchElement);
    REDER_ASSEMBLY_CLASS(TextDisplayElement);
    REDER_ASSEMBLY_CLASS(AudioSourceElement);
    REDER_ASSEMBLY_CLASS(FullScreenVideoElement);
    REDER_ASSEMBLY_CLASS(CharacterWatchElement);
    REDER_ASSEMBLY_CLASS(IParameterisedState);
    REDER_ASSEMBLY_CLASS(CharacterSpawnListener);
    REDER_ASSEMBLY_CLASS(RewardCollector);
    REDER_ASSEMBLY_CLASS(CharacterSpawnElement);
    REDER_ASSEMBLY_CLASS(MeetingNpc);
    REDER_ASSEMBLY_CLASS(NpcMeetingElement);
    REDER_ASSEMBLY_CLASS(ScriptedCharacterState);
    REDER_ASSEMBLY_CLASS(ScriptWalkMode);
    REDER_ASSEMBLY_CLASS(CharacterScriptElement);
    REDER_ASSEMBLY_CLASS(AnimatedObjectElement);
    REDER_ASSEMBLY_CLASS(TrapPiece);
    REDER_ASSEMBLY_CLASS(TimedTrapElement);
    REDER_ASSEMBLY_CLASS(MushroomSpawnerElement);
    REDER_ASSEMBLY_CLASS(PieceRelease);
    REDER_ASSEMBLY_CLASS(IdleAnimator);
    REDER_ASSEMBLY_CLASS(Critter);
    REDER_ASSEMBLY_CLASS(PlacedProp);
    REDER_ASSEMBLY_CLASS(RotatedPropElement);
    REDER_ASSEMBLY_CLASS(PropPointElement);
    REDER_ASSEMBLY_CLASS(DetachElement);
    REDER_ASSEMBLY_CLASS(PoolSlotSpawner);
    REDER_ASSEMBLY_CLASS(CooldownSpawner);
    REDER_ASSEMBLY_CLASS(OrbitProjectile);
    REDER_ASSEMBLY_CLASS(OrbitRing);
    REDER_ASSEMBLY_CLASS(SwayOnContact);
    REDER_ASSEMBLY_CLASS(AnchorPart);
    REDER_ASSEMBLY_CLASS(GroundAnchorGroup);
    REDER_ASSEMBLY_CLASS(CharacterValueState);
    REDER_ASSEMBLY_CLASS(FollowerCompanion);
    REDER_ASSEMBLY_CLASS(FollowerElement);
    REDER_ASSEMBLY_CLASS(PressButton);
    REDER_ASSEMBLY_CLASS(ShooterSettings);
    REDER_ASSEMBLY_CLASS(ShooterSettingsHolder);
    REDER_ASSEMBLY_CLASS(PendingShot);
    REDER_ASSEMBLY_CLASS(ShooterElement);
    REDER_ASSEMBLY_CLASS(ShooterElementVariant);
    REDER_ASSEMBLY_CLASS(TintedGroupElement);
    REDER_ASSEMBLY_CLASS(AttachmentFactory);
    REDER_ASSEMBLY_CLASS(Attachment);
    REDER_ASSEMBLY_CLASS(AttachmentRegistry);
    REDER_ASSEMBLY_CLASS(HingeElement);
    REDER_ASSEMBLY_CLASS(SliderElement);
    REDER_ASSEMBLY_CLASS(SpringElement);
    REDER_ASSEMBLY_CLASS(PlateStyle);
    REDER_ASSEMBLY_CLASS(StyleSettings);
    REDER_ASSEMBLY_CLASS(StyleItem);
    REDER_ASSEMBLY_CLASS(PlateSensor);
    REDER_ASSEMBLY_CLASS(PressurePlateElement);
    REDER_ASSEMBLY_CLASS(HomingPickup);
    REDER_ASSEMBLY_CLASS(PickupSpotElement);
    REDER_ASSEMBLY_CLASS(ColliderGroup);
    REDER_ASSEMBLY_CLASS(IgnoreCollisionElement);
    REDER_ASSEMBLY_CLASS(GroundSurface);
    REDER_ASSEMBLY_CLASS(PolygonSurfaceElement);
    REDER_ASSEMBLY_CLASS(TriggerAreaElement);
    REDER_ASSEMBLY_CLASS(KindAreaElement);
    REDER_ASSEMBLY_CLASS(AreaTriggerRelay);
    REDER_ASSEMBLY_CLASS(PoolSpawnElement);
    REDER_ASSEMBLY_CLASS(RandomSpawnElement);
    REDER_ASSEMBLY_CLASS(PrefabInstanceElement);
    REDER_ASSEMBLY_CLASS(ComponentListElement);
    REDER_ASSEMBLY_CLASS(OnceTriggerElement);
    REDER_ASSEMBLY_CLASS(WaitDelayElement);
    REDER_ASSEMBLY_CLASS(StretchElement);
    REDER_ASSEMBLY_CLASS(FollowingLimitElement);
    REDER_ASSEMBLY_CLASS(MoveCharacterElement);
    REDER_ASSEMBLY_CLASS(VisualHolderBase);
    REDER_ASSEMBLY_CLASS(ParticleEffectControl);
    REDER_ASSEMBLY_CLASS(SpriteTriggerElement);
    REDER_ASSEMBLY_CLASS(ManualTriggerElement);
    REDER_ASSEMBLY_CLASS(PooledSpawnerElement);
    REDER_ASSEMBLY_CLASS(LaunchRecycler);
    REDER_ASSEMBLY_CLASS(ProjectileHitHandler);
    REDER_ASSEMBLY_CLASS(ProjectileLauncher);
    REDER_ASSEMBLY_CLASS(DelayedPoolSpawner);
    REDER_ASSEMBLY_CLASS(VelocityFollower);
    REDER_ASSEMBLY_CLASS(SelfDeactivator);
    REDER_ASSEMBLY_CLASS(RandomClipPlayer);
    REDER_ASSEMBLY_CLASS(CountedValue);
    REDER_ASSEMBLY_CLASS(CountedValueStack);
    REDER_ASSEMBLY_VALUE_TYPE(ProjectileLaunchEntry);
    REDER_ASSEMBLY_VALUE_TYPE(PoolSpawnEntry);
    REDER_ASSEMBLY_CLASS(LaunchHandler);
    REDER_ASSEMBLY_CLASS(ILaunchReceiver);
    REDER_ASSEMBLY_CLASS(LaunchReceiverRelay);
    REDER_ASSEMBLY_CLASS(LaunchPad);
    REDER_ASSEMBLY_CLASS(LaunchPadSpawnElement);
    REDER_ASSEMBLY_CLASS(WalkingCreatureSpawner);
    REDER_ASSEMBLY_CLASS(AnimatorAttachment);
    REDER_ASSEMBLY_VALUE_TYPE(ImpactThreshold);
    REDER_ASSEMBLY_CLASS(PhysicalBody);
    REDER_ASSEMBLY_CLASS(PhysicalBodyElement);
    REDER_ASSEMBLY_CLASS(CollisionRelay);
    REDER_ASSEMBLY_CLASS(ImpactSensor);
    REDER_ASSEMBLY_CLASS(SimpleElementBase);
    REDER_ASSEMBLY_CLASS(PrefabSpawner);
    REDER_ASSEMBLY_CLASS(SceneChangeElement);
    REDER_ASSEMBLY_CLASS(DamageSensor);
    REDER_ASSEMBLY_CLASS(CurveHolder);
    REDER_ASSEMBLY_VALUE_TYPE(CurveKeyPresets);
    REDER_ASSEMBLY_CLASS(CurvePathElement);
    REDER_ASSEMBLY_CLASS(GearTouchHandler);
    REDER_ASSEMBLY_CLASS(GearStationVisual);
    REDER_ASSEMBLY_CLASS(GearStationElement);
    REDER_ASSEMBLY_CLASS(AutoRunElement);
    REDER_ASSEMBLY_CLASS(PickupSpawnCache);
    REDER_ASSEMBLY_CLASS(HeartTouch);
    REDER_ASSEMBLY_CLASS(PowerUpTouch);
    REDER_ASSEMBLY_CLASS(PickupSpawner);
    REDER_ASSEMBLY_CLASS(DormantElement);
    REDER_ASSEMBLY_CLASS(OffsetHolder);
    REDER_ASSEMBLY_CLASS(TranslationHelper);
    REDER_ASSEMBLY_CLASS(ChoiceBubbles);
    REDER_ASSEMBLY_CLASS(ThrowResultHandler);
    REDER_ASSEMBLY_CLASS(ThrowConfig);
    REDER_ASSEMBLY_CLASS(ThrowFlight);
    REDER_ASSEMBLY_CLASS(ThrowSlot);
    REDER_ASSEMBLY_CLASS(PlacementRequest);
    REDER_ASSEMBLY_CLASS(ShotRelay);
    REDER_ASSEMBLY_CLASS(SlotReset);
    REDER_ASSEMBLY_CLASS(ThrowPlaceElement);
    REDER_ASSEMBLY_CLASS(TypeReference);
    REDER_ASSEMBLY_CLASS(CharacterListElement);
    REDER_ASSEMBLY_CLASS(DiagnosticsProbe);
    REDER_ASSEMBLY_CLASS(MarkerComponent);
    REDER_ASSEMBLY_CLASS(HolderRecord);
    REDER_ASSEMBLY_CLASS(PressureButtonRecord);
    REDER_ASSEMBLY_CLASS(DetachRecord);
    REDER_ASSEMBLY_CLASS(MarkerSlotList);
    REDER_ASSEMBLY_CLASS(InertTargetedElement);
    REDER_ASSEMBLY_CLASS(KillListElement);
    REDER_ASSEMBLY_CLASS(TrampolineElement);
    REDER_ASSEMBLY_CLASS(TrampolineTrigger);
    REDER_ASSEMBLY_CLASS(TrampolineLink);
    REDER_ASSEMBLY_CLASS(HitAreaPose);
    REDER_ASSEMBLY_CLASS(AnimatedHitArea);
    REDER_ASSEMBLY_CLASS(HitAreaElement);
    REDER_ASSEMBLY_CLASS(TargetHolderBase);
    REDER_ASSEMBLY_CLASS(PlainTargetHolder);
    REDER_ASSEMBLY_CLASS(AutoRunnerElement);
    REDER_ASSEMBLY_CLASS(GestureTutorial);
    REDER_ASSEMBLY_CLASS(OwnerOutput);
    REDER_ASSEMBLY_CLASS(OwnerLinkElement);
    REDER_ASSEMBLY_CLASS(ChoiceItem);
    REDER_ASSEMBLY_CLASS(ChoicePrompt);
}
