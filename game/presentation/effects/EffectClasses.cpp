#include "game/presentation/effects/EffectClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/effects/ColorFadeAction.h"
#include "game/presentation/effects/ParticleBurstHelpers.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/effects/PoseAnimationEffect.h"
#include "game/presentation/effects/RendererEffects.h"

void RegisterEffectClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ParticleEffect);
    REDER_ASSEMBLY_CLASS(RecolouringParticleEffect);
    REDER_ASSEMBLY_CLASS(TrailEffect);
    REDER_ASSEMBLY_CLASS(RandomSpinEffect);
    REDER_ASSEMBLY_CLASS(VisibilityEffect);
    REDER_ASSEMBLY_CLASS(PoseAnimationEffect);
    REDER_ASSEMBLY_CLASS(RadialBurstEmitter);
    REDER_ASSEMBLY_CLASS(ParticleAutoDestroy);
    REDER_ASSEMBLY_CLASS(ColorFadeAction);
}
