#include "api/particles/ParticleSystemModule.h"

#include "api/particles/ParticleSystem.h"
#include "api/particles/ParticleSystemRenderer.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineParticleSystemModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystemStopBehavior);
    REDER_ASSEMBLY_CLASS(RederEngine::ParticleSystem);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::Particle);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::EmitParams);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::MinMaxCurve);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::MinMaxGradient);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::MainModule);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::EmissionModule);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ParticleSystem::ShapeModule);
    REDER_ASSEMBLY_CLASS(RederEngine::ParticleSystemRenderer);
REDER_ASSEMBLY_END()
