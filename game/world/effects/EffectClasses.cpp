#include "game/world/effects/EffectClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/effects/AlphaFader.h"
#include "game/world/effects/CameraPostEffectElement.h"
#include "game/world/effects/ColorFadeAction.h"
#include "game/world/effects/ColorFadeGroup.h"
#include "game/world/effects/ColorPulse.h"
#include "game/world/effects/EffectContainer.h"
#include "game/world/effects/EffectToggle.h"
#include "game/world/effects/FacingContactAnimator.h"
#include "game/world/effects/ImageEffect.h"
#include "game/world/effects/InputModeFader.h"
#include "game/world/effects/ParticleAutoDestroy.h"
#include "game/world/effects/ParticleEffect.h"
#include "game/world/effects/PoseAnimationEffect.h"
#include "game/world/effects/ProjectileSpawners.h"
#include "game/world/effects/PulsingHighlight.h"
#include "game/world/effects/RadialBurstEmitter.h"
#include "game/world/effects/RendererEffects.h"
#include "game/world/effects/SmoothFollower.h"
#include "game/world/effects/SpriteProjectile.h"
#include "game/world/effects/StickyProjectile.h"
#include "game/world/effects/TrailKeeper.h"
#include "game/world/effects/TransformKeeper.h"
#include "game/world/effects/VelocityDamper.h"

void RegisterEffectClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(AlphaFader);
    REDER_ASSEMBLY_CLASS(ColorTarget);
    REDER_ASSEMBLY_CLASS(SpriteColorTarget);
    REDER_ASSEMBLY_CLASS(TextColorTarget);
    REDER_ASSEMBLY_CLASS(ColorFadeGroup);
    REDER_ASSEMBLY_CLASS(SmoothFollower);
    REDER_ASSEMBLY_CLASS(TrailKeeper);
    REDER_ASSEMBLY_CLASS(IColorTarget);
    REDER_ASSEMBLY_CLASS(HighlightSource);
    REDER_ASSEMBLY_CLASS(PulsingHighlight);
    REDER_ASSEMBLY_CLASS(EffectContainer);
    REDER_ASSEMBLY_CLASS(ParticleEffect);
    REDER_ASSEMBLY_CLASS(RecolouringParticleEffect);
    REDER_ASSEMBLY_CLASS(TrailEffect);
    REDER_ASSEMBLY_CLASS(RandomSpinEffect);
    REDER_ASSEMBLY_CLASS(VisibilityEffect);
    REDER_ASSEMBLY_CLASS(PoseAnimationEffect);
    REDER_ASSEMBLY_CLASS(RadialBurstEmitter);
    REDER_ASSEMBLY_CLASS(ParticleAutoDestroy);
    REDER_ASSEMBLY_CLASS(ColorFadeAction);
    REDER_ASSEMBLY_CLASS(StickyProjectile);
    REDER_ASSEMBLY_CLASS(ProjectileSpawnerBase);
    REDER_ASSEMBLY_CLASS(BurstSpawner);
    REDER_ASSEMBLY_CLASS(ArcSpawner);
    REDER_ASSEMBLY_CLASS(ColorPulse);
    REDER_ASSEMBLY_CLASS(InputModeFader);
    REDER_ASSEMBLY_CLASS(CameraPostEffectElement);
    REDER_ASSEMBLY_CLASS(EffectToggle);
    REDER_ASSEMBLY_CLASS(SelfDestroyer);
    REDER_ASSEMBLY_CLASS(TransformKeeper);
    REDER_ASSEMBLY_CLASS(EnableOnFirstInput);
    REDER_ASSEMBLY_CLASS(FacingContactAnimator);
    REDER_ASSEMBLY_CLASS(VelocityDamper);
    REDER_ASSEMBLY_CLASS(BounceVelocitySetter);
    REDER_ASSEMBLY_CLASS(SpriteProjectile);
    REDER_ASSEMBLY_CLASS(ImageEffect);
    REDER_ASSEMBLY_CLASS(UnscaledParticleStepper);
}
