#include "game/characters/core/CharacterClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/states/AbilityState.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/states/FreezeState.h"
#include "game/characters/core/GroundBody.h"
#include "game/characters/states/HurtState.h"
#include "game/characters/states/HitPointState.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/pose/PoseElementAttachment.h"
#include "game/characters/pose/PoseEventTrack.h"
#include "game/characters/pose/PrefabSpawnTrack.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/characters/pose/PoseVisual.h"
#include "game/characters/rig/MatrixListImporter.h"
#include "game/characters/rig/PlacedPoseNodes.h"
#include "game/characters/rig/LocalAxisMoveAction.h"
#include "game/characters/rig/DelayedMoveStart.h"
#include "game/characters/rig/PoseRig.h"
#include "game/characters/rig/SpritePosePlayer.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/world/content/RegionTint.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/core/KeyedAssetTable.h"
#include "game/characters/core/GroundProbe.h"
#include "game/characters/core/RotationFollower.h"
#include "game/characters/core/EnableSwitch.h"
#include "game/characters/core/ReferenceSlotComponent.h"
#include "game/dev/CheatCodeInput.h"
#include "game/characters/core/PriorityKindSource.h"
#include "game/characters/core/HitReactionSource.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/characters/states/EdgeBrakeState.h"
#include "game/characters/core/ForceZone.h"
#include "game/characters/core/MarkingForceZone.h"
#include "game/characters/states/PounceState.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/characters/states/ChargeAttackState.h"
#include "game/characters/states/LeapAttackState.h"
#include "game/characters/states/RangedAttackStates.h"
#include "game/characters/states/ShotAttackStates.h"
#include "game/characters/states/SequenceState.h"
#include "game/characters/states/ThresholdHurtState.h"
#include "game/characters/states/RideState.h"
#include "game/characters/states/DirectedMoveStates.h"
#include "game/characters/states/HopState.h"
#include "game/characters/states/ApproachState.h"
#include "game/characters/hero/PoundTrailEmitter.h"
#include "game/characters/pose/RangeSoundPlayer.h"
#include "game/characters/pose/PoseDocument.h"
#include "game/characters/pose/PoseDocumentLoader.h"

REDER_ASSEMBLY_BEGIN(RegisterCharacterClasses)
    REDER_ASSEMBLY_CLASS(HealthChangedHandler);
    REDER_ASSEMBLY_CLASS(HealthMeter);
    REDER_ASSEMBLY_VALUE_TYPE(WalkArgs);
    REDER_ASSEMBLY_CLASS(GroundFilter);
    REDER_ASSEMBLY_CLASS(CharacterBody);
    REDER_ASSEMBLY_CLASS(KindEntry);
    REDER_ASSEMBLY_CLASS(ObjectKindTable);
    REDER_ASSEMBLY_CLASS(KindRoot);
    REDER_ASSEMBLY_CLASS(RootKindSequence);
    REDER_ASSEMBLY_CLASS(HitInfo);
    REDER_ASSEMBLY_CLASS(DamageSource);
    REDER_ASSEMBLY_CLASS(IDamageReceiver);
    REDER_ASSEMBLY_CLASS(RegionTint);
    REDER_ASSEMBLY_CLASS(WeightedEntry);
    REDER_ASSEMBLY_CLASS(WeightedPicker);
    REDER_ASSEMBLY_CLASS(AnimStatePlayer);
    REDER_ASSEMBLY_CLASS(CharacterMotion);
    REDER_ASSEMBLY_CLASS(CreatureBehaviour);
    REDER_ASSEMBLY_CLASS(BasicCreatureBehaviour);
    REDER_ASSEMBLY_CLASS(CharacterAlertHandler);
    REDER_ASSEMBLY_CLASS(Character);
    REDER_ASSEMBLY_CLASS(CharacterState);
    REDER_ASSEMBLY_CLASS(PrioritizedState);
    REDER_ASSEMBLY_CLASS(AbilityState);
    REDER_ASSEMBLY_CLASS(AnimationPlayState);
    REDER_ASSEMBLY_CLASS(EmptyState);
    REDER_ASSEMBLY_CLASS(GroundBody);
    REDER_ASSEMBLY_CLASS(RayGroundBody);
    REDER_ASSEMBLY_CLASS(CircleGroundBody);
    REDER_ASSEMBLY_CLASS(RayProbeBody);
    REDER_ASSEMBLY_CLASS(HurtState::HitArgs);
    REDER_ASSEMBLY_CLASS(HurtState::HitFilter);
    REDER_ASSEMBLY_CLASS(HurtState);
    REDER_ASSEMBLY_CLASS(ReactionHurtState);
    REDER_ASSEMBLY_CLASS(HurtEventHandler);
    REDER_ASSEMBLY_CLASS(AnimatedHurtState);
    REDER_ASSEMBLY_CLASS(HitPointState);
    REDER_ASSEMBLY_CLASS(ContactDamageRelay);
    REDER_ASSEMBLY_VALUE_TYPE(chrinfo);
    REDER_ASSEMBLY_CLASS(FreezeState);
    REDER_ASSEMBLY_VALUE_TYPE(Pose);
    REDER_ASSEMBLY_CLASS(PoseKey);
    REDER_ASSEMBLY_CLASS(PoseKeyPair);
    REDER_ASSEMBLY_CLASS(MatrixLerp);
    REDER_ASSEMBLY_VALUE_TYPE(PlayMode);
    REDER_ASSEMBLY_CLASS(FrameRange);
    REDER_ASSEMBLY_CLASS(FrameCursor);
    REDER_ASSEMBLY_CLASS(PlayModes);
    REDER_ASSEMBLY_CLASS(PoseDocumentImage);
    REDER_ASSEMBLY_CLASS(PoseDocumentImageKey);
    REDER_ASSEMBLY_CLASS(PoseDocumentLayer);
    REDER_ASSEMBLY_CLASS(PoseDocument);
    REDER_ASSEMBLY_CLASS(PoseDocumentLoader);
    REDER_ASSEMBLY_CLASS(AtlasFrame);
    REDER_ASSEMBLY_CLASS(FrameAtlas);
    REDER_ASSEMBLY_VALUE_TYPE(SpriteKey);
    REDER_ASSEMBLY_CLASS(PoseElement);
    REDER_ASSEMBLY_CLASS(PoseAnimation);
    REDER_ASSEMBLY_CLASS(PoseAnimationAsset);
    REDER_ASSEMBLY_VALUE_TYPE(PoseFrame);
    REDER_ASSEMBLY_VALUE_TYPE(PoseFrameRequest);
    REDER_ASSEMBLY_CLASS(PoseRangeHandler);
    REDER_ASSEMBLY_CLASS(PosePlayEntry);
    REDER_ASSEMBLY_CLASS(PoseElementState);
    REDER_ASSEMBLY_CLASS(IPoseAnimator);
    REDER_ASSEMBLY_CLASS(IPoseTimeline);
    REDER_ASSEMBLY_CLASS(PoseMeshRenderer);
    REDER_ASSEMBLY_CLASS(PoseAnimStatePlayer);
    REDER_ASSEMBLY_CLASS(PoseRendererLink);
    REDER_ASSEMBLY_CLASS(MaskedPoseRendererLink);
    REDER_ASSEMBLY_CLASS(PoseElementName);
    REDER_ASSEMBLY_CLASS(PoseElementGroup);
    REDER_ASSEMBLY_CLASS(PoseElementRef);
    REDER_ASSEMBLY_CLASS(PoseElementFollower);
    REDER_ASSEMBLY_CLASS(PoseElementAnchor);
    REDER_ASSEMBLY_CLASS(PoseElementAttachment);
    REDER_ASSEMBLY_CLASS(PoseRendererGroup);
    REDER_ASSEMBLY_VALUE_TYPE(PosePreset);
    REDER_ASSEMBLY_CLASS(PosePresetPlayer);
    REDER_ASSEMBLY_CLASS(PoseRangeEventRelay);
    REDER_ASSEMBLY_CLASS(PlacementTransform);
    REDER_ASSEMBLY_CLASS(PlacedItem);
    REDER_ASSEMBLY_CLASS(PoseVisual);
    REDER_ASSEMBLY_CLASS(PoseRangeVisual);
    REDER_ASSEMBLY_VALUE_TYPE(SheetHit);
    REDER_ASSEMBLY_CLASS(SheetSpriteBase);
    REDER_ASSEMBLY_CLASS(SheetSprite);
    REDER_ASSEMBLY_CLASS(SheetBatchSprite);
    REDER_ASSEMBLY_CLASS(PoseNode);
    REDER_ASSEMBLY_CLASS(PoseGroupNode);
    REDER_ASSEMBLY_CLASS(PosePart);
    REDER_ASSEMBLY_CLASS(PoseRig);
    REDER_ASSEMBLY_CLASS(PoseMeshNode);
    REDER_ASSEMBLY_CLASS(TransformPosePart);
    REDER_ASSEMBLY_CLASS(SpritePoseNode);
    REDER_ASSEMBLY_CLASS(SpritePosePlayer);
    REDER_ASSEMBLY_CLASS(LocalAxisMoveAction);
    REDER_ASSEMBLY_CLASS(LocalXMoveAction);
    REDER_ASSEMBLY_CLASS(LocalYMoveAction);
    REDER_ASSEMBLY_CLASS(DelayedMoveStart);
    REDER_ASSEMBLY_VALUE_TYPE(TeleportInfo);
    REDER_ASSEMBLY_CLASS(TeleportActions);
    REDER_ASSEMBLY_CLASS(MatrixListImporter);
    REDER_ASSEMBLY_VALUE_TYPE(PoseCue);
    REDER_ASSEMBLY_CLASS(PoseTrackEntry);
    REDER_ASSEMBLY_CLASS(PoseEventTrack);
    REDER_ASSEMBLY_CLASS(RederEventTrack);
    REDER_ASSEMBLY_CLASS(PrefabSpawnTrack);
    REDER_ASSEMBLY_CLASS(PoseFrameScheduler);
    REDER_ASSEMBLY_VALUE_TYPE(KeyedAssetEntry);
    REDER_ASSEMBLY_CLASS(KeyedAssetTable);
    REDER_ASSEMBLY_CLASS(PounceState);
    REDER_ASSEMBLY_CLASS(EdgeBrakeState);
    REDER_ASSEMBLY_CLASS(PriorityKindSource);
    REDER_ASSEMBLY_CLASS(HitKindHandler);
    REDER_ASSEMBLY_CLASS(EventKindSource);
    REDER_ASSEMBLY_CLASS(HitReactionSource);
    REDER_ASSEMBLY_CLASS(ValueSlotComponent);
    REDER_ASSEMBLY_CLASS(GroundProbe);
    REDER_ASSEMBLY_CLASS(RotationFollower);
    REDER_ASSEMBLY_CLASS(EnableSwitch);
    REDER_ASSEMBLY_CLASS(ReferenceSlotComponent);
    REDER_ASSEMBLY_CLASS(DisposalService);
    REDER_ASSEMBLY_CLASS(DisposalRegistry);
    REDER_ASSEMBLY_CLASS(ForceZone);
    REDER_ASSEMBLY_CLASS(MarkingForceZone);
    REDER_ASSEMBLY_CLASS(RecentContactRegistry);
    REDER_ASSEMBLY_CLASS(CheatCodeInput::Sequence);
    REDER_ASSEMBLY_CLASS(CheatCodeInput);
    REDER_ASSEMBLY_CLASS(GameMath);
    REDER_ASSEMBLY_CLASS(ProjectileFinishedHandler);
    REDER_ASSEMBLY_CLASS(ProjectileHitEvent);
    REDER_ASSEMBLY_CLASS(ProjectileBase);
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
    REDER_ASSEMBLY_CLASS(IEffectTrigger);
    REDER_ASSEMBLY_CLASS(PoundTrailEmitter);
    REDER_ASSEMBLY_CLASS(RangeSoundPlayer);
    REDER_ASSEMBLY_CLASS(RangeSoundTrack);
REDER_ASSEMBLY_END()
