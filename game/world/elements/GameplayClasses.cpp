#include "game/world/elements/GameplayClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/BounceReceiver.h"
#include "game/world/elements/AnimatedHitArea.h"
#include "game/characters/body/BodyControl.h"
#include "game/characters/pose/ReshowAfterTwoSteps.h"
#include "game/world/relays/DirectionalTriggerRelay.h"
#include "game/world/effects/EffectToggle.h"
#include "game/world/bodies/ExplosionForce.h"
#include "game/world/effects/FacingContactAnimator.h"
#include "game/world/shapes/FrameQuad.h"
#include "game/characters/rig/FrameRect.h"
#include "game/world/elements/HitAreaElement.h"
#include "game/world/elements/KillListElement.h"
#include "game/characters/rig/AnimatedPartBase.h"
#include "game/characters/rig/SlotAttachmentCheck.h"
#include "game/world/relays/MethodInvokers.h"
#include "game/world/relays/PairMethodTooltip.h"
#include "game/world/relays/CollisionMethodTooltip.h"
#include "game/session/context/ObjectRecycler.h"
#include "game/characters/core/PlainCharacter.h"
#include "game/world/elements/PlainTargetHolder.h"
#include "game/presentation/controls/ProfileMismatchEvent.h"
#include "game/world/bodies/RigidbodyHandle.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/effects/TransformKeeper.h"
#include "game/world/shapes/ShapeFillElement.h"
#include "game/world/shapes/SortedShapeMesh.h"
#include "game/world/effects/SpriteProjectile.h"
#include "game/world/bodies/SweepGuard.h"
#include "game/framework/timing/TimedEnabler.h"
#include "game/world/elements/Trampoline.h"
#include "game/world/actions/TransformTweens.h"
#include "game/world/relays/TriggerPairRelay.h"
#include "game/world/relays/TriggerRelay.h"
#include "game/world/effects/VelocityDamper.h"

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
    REDER_ASSEMBLY_CLASS(FrameQuad);
    REDER_ASSEMBLY_CLASS(EffectToggle);
    REDER_ASSEMBLY_CLASS(SelfDestroyer);
    REDER_ASSEMBLY_CLASS(TransformKeeper);
    REDER_ASSEMBLY_CLASS(EnableOnFirstInput);
    REDER_ASSEMBLY_CLASS(PlatformFilter);
    REDER_ASSEMBLY_CLASS(TileMeshEntry);
    REDER_ASSEMBLY_CLASS(MeshCacheAsset);
    REDER_ASSEMBLY_CLASS(SidewaysOscillator);
    REDER_ASSEMBLY_CLASS(AxisRotationAction);
    REDER_ASSEMBLY_CLASS(RotationLerpAction);
    REDER_ASSEMBLY_CLASS(TransformPlacement);
    REDER_ASSEMBLY_CLASS(BodyControl);
    REDER_ASSEMBLY_CLASS(RigidbodyHandle);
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
