#include "game/world/effects/EffectClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/effects/CameraPostEffectElement.h"
#include "game/world/effects/ColorFadeAction.h"
#include "game/world/effects/ColorPulse.h"
#include "game/world/effects/EffectContainer.h"
#include "game/world/effects/InputModeFader.h"
#include "game/world/effects/RadialBurstEmitter.h"
#include "game/world/effects/ParticleAutoDestroy.h"
#include "game/world/effects/ParticleEffect.h"
#include "game/world/effects/PoseAnimationEffect.h"
#include "game/world/effects/ProjectileSpawners.h"
#include "game/world/effects/RendererEffects.h"
#include "game/world/effects/StickyProjectile.h"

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
