#include "game/world/gameplay/GameplayClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/BounceReceiver.h"
#include "game/world/gameplay/AnimatedHitArea.h"
#include "game/world/gameplay/BodyControl.h"
#include "game/world/gameplay/ReshowAfterTwoSteps.h"
#include "game/world/gameplay/BodyVelocityLog.h"
#include "game/world/gameplay/DirectionalTriggerRelay.h"
#include "game/world/gameplay/EffectToggle.h"
#include "game/world/gameplay/ExplosionForce.h"
#include "game/world/gameplay/FacingContactAnimator.h"
#include "game/world/gameplay/FrameQuad.h"
#include "game/world/gameplay/FrameRect.h"
#include "game/world/gameplay/FrameRateLabel.h"
#include "game/world/gameplay/FrameRateText.h"
#include "game/world/gameplay/HitAreaElement.h"
#include "game/world/gameplay/KillListElement.h"
#include "game/world/gameplay/AnimatedPartBase.h"
#include "game/world/gameplay/SlotAttachmentCheck.h"
#include "game/world/gameplay/MethodInvokers.h"
#include "game/world/gameplay/PairMethodTooltip.h"
#include "game/world/gameplay/CollisionMethodTooltip.h"
#include "game/world/gameplay/ObjectRecycler.h"
#include "game/world/gameplay/PlainCharacter.h"
#include "game/world/gameplay/PlainTargetHolder.h"
#include "game/world/gameplay/ProfileMismatchEvent.h"
#include "game/world/gameplay/RigidbodyHandle.h"
#include "game/world/gameplay/SceneAssets.h"
#include "game/world/gameplay/TransformKeeper.h"
#include "game/world/gameplay/GuiBlocker.h"
#include "game/world/gameplay/ShapeFillElement.h"
#include "game/world/gameplay/SortedShapeMesh.h"
#include "game/world/gameplay/SpriteProjectile.h"
#include "game/world/gameplay/SweepGuard.h"
#include "game/world/gameplay/TimedEnabler.h"
#include "game/world/gameplay/Trampoline.h"
#include "game/world/gameplay/TransformTweens.h"
#include "game/world/gameplay/TriggerPairRelay.h"
#include "game/world/gameplay/TriggerRelay.h"
#include "game/world/gameplay/VelocityDamper.h"

REDER_ASSEMBLY_BEGIN(RegisterGameplayClasses)
    REDER_ASSEMBLY_CLASS(TriggerRelay);
    REDER_ASSEMBLY_CLASS(TriggerPairRelay);
    REDER_ASSEMBLY_CLASS(ColliderEvent);
    REDER_ASSEMBLY_CLASS(FieldTooltipAttribute);
    REDER_ASSEMBLY_CLASS(PairMethodTooltip);
    REDER_ASSEMBLY_CLASS(ColliderMethodTooltip);
    REDER_ASSEMBLY_CLASS(CollisionMethodTooltip);
    REDER_ASSEMBLY_CLASS(OnlyColliderTooltip);
    REDER_ASSEMBLY_CLASS(TriggerMethodInvoker);
    REDER_ASSEMBLY_CLASS(TriggerMethodInvoker1);
    REDER_ASSEMBLY_CLASS(CollisionMethodInvoker);
    REDER_ASSEMBLY_CLASS(DirectionalTriggerRelay);
    REDER_ASSEMBLY_CLASS(TimedEnabler);
    REDER_ASSEMBLY_CLASS(SweepGuard);
    REDER_ASSEMBLY_CLASS(ExplosionForce);
    REDER_ASSEMBLY_CLASS(FrameRateLabel);
    REDER_ASSEMBLY_CLASS(FrameRateText);
    REDER_ASSEMBLY_CLASS(FrameQuad);
    REDER_ASSEMBLY_CLASS(EffectToggle);
    REDER_ASSEMBLY_CLASS(SelfDestroyer);
    REDER_ASSEMBLY_CLASS(TransformKeeper);
    REDER_ASSEMBLY_CLASS(EnableOnFirstInput);
    REDER_ASSEMBLY_CLASS(GroundedRendererToggle);
    REDER_ASSEMBLY_CLASS(GuiBlocker);
    REDER_ASSEMBLY_CLASS(PlatformFilter);
    REDER_ASSEMBLY_CLASS(TileMeshEntry);
    REDER_ASSEMBLY_CLASS(MeshCacheAsset);
    REDER_ASSEMBLY_CLASS(SidewaysOscillator);
    REDER_ASSEMBLY_CLASS(AxisRotationAction);
    REDER_ASSEMBLY_CLASS(RotationLerpAction);
    REDER_ASSEMBLY_CLASS(TransformPlacement);
    REDER_ASSEMBLY_CLASS(BodyControl);
    REDER_ASSEMBLY_CLASS(RigidbodyHandle);
    REDER_ASSEMBLY_CLASS(BodyVelocityLog);
    REDER_ASSEMBLY_CLASS(FacingContactAnimator);
    REDER_ASSEMBLY_CLASS(VelocityDamper);
    REDER_ASSEMBLY_CLASS(BounceVelocitySetter);
    REDER_ASSEMBLY_CLASS(ProfileMismatchEvent);
    REDER_ASSEMBLY_CLASS(RecyclerCreate);
    REDER_ASSEMBLY_CLASS(KillListElement);
    REDER_ASSEMBLY_CLASS(PlainCharacter);
    REDER_ASSEMBLY_CLASS(ReshowAfterTwoSteps);
    REDER_ASSEMBLY_CLASS(TrampolineElement);
    REDER_ASSEMBLY_CLASS(TrampolineTrigger);
    REDER_ASSEMBLY_CLASS(TrampolineLink);
    REDER_ASSEMBLY_CLASS(ColliderScaleFit);
    REDER_ASSEMBLY_CLASS(AnimatedPartBase);
    REDER_ASSEMBLY_CLASS(ISkeletonSlots);
    REDER_ASSEMBLY_CLASS(BoolEvent);
    REDER_ASSEMBLY_CLASS(SlotAttachmentCheck);
    REDER_ASSEMBLY_CLASS(HitAreaPose);
    REDER_ASSEMBLY_CLASS(AnimatedHitArea);
    REDER_ASSEMBLY_CLASS(HitAreaElement);
    REDER_ASSEMBLY_CLASS(SortedShapeMesh);
    REDER_ASSEMBLY_CLASS(ShapeFillElement);
    REDER_ASSEMBLY_CLASS(SpriteProjectile);
    // The bases of the two holders below, registered with them.
    REDER_ASSEMBLY_CLASS(BounceReceiver);
    REDER_ASSEMBLY_CLASS(TargetHolderBase);
    REDER_ASSEMBLY_CLASS(PlainTargetHolder);
    REDER_ASSEMBLY_CLASS(FrameRect);
    REDER_ASSEMBLY_CLASS(FrameRectGizmo);
REDER_ASSEMBLY_END()
