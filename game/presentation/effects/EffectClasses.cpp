#include "game/presentation/effects/EffectClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/effects/CameraPostEffectElement.h"
#include "game/presentation/effects/ColorFadeAction.h"
#include "game/presentation/effects/ColorPulse.h"
#include "game/presentation/effects/EffectContainer.h"
#include "game/presentation/effects/InputModeFader.h"
#include "game/presentation/effects/RadialBurstEmitter.h"
#include "game/presentation/effects/ParticleAutoDestroy.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/presentation/effects/PoseAnimationEffect.h"
#include "game/presentation/effects/ProjectileSpawners.h"
#include "game/presentation/effects/RendererEffects.h"
#include "game/presentation/effects/StickyProjectile.h"

void RegisterEffectClasses(ManagedAssemblyBuilder& assembly)
{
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
}
