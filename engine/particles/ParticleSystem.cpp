#include "engine/particles/ParticleSystem.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/GameObject.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(ParticleSystem, "ParticleSystem", "", 198, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(ParticleSystem)

ParticleSystem::ParticleSystem(MemLabelId label)
    : Reder::Component(label), m_Particles(REDER_NEW(ParticleSystemParticles, label)(label)),
      m_ReadOnlyState(REDER_NEW(ParticleSystemReadOnlyState, label)(label)), m_Modules(REDER_NEW(ParticleSystemModules, label)(label))
{
}

ParticleSystem::~ParticleSystem()
{
    REDER_DELETE(m_ReadOnlyState, GetMemoryLabel());
    ReleaseParticles(m_Particles, m_Modules);
}

ParticleSystemParticles* ParticleSystem::AcquireParticles()
{
    m_Particles->AddRef();
    return m_Particles;
}

void ParticleSystem::ReleaseParticles(ParticleSystemParticles* particles, ParticleSystemModules* modules)
{
    if (!particles->Release())
        return;
    const MemLabelId label = particles->label;
    REDER_DELETE(particles, label);
    REDER_DELETE(modules, label);
}

void ParticleSystem::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ReadOnlyState->Reset();
    m_Modules->ResetAll();
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleSystemReadOnlyState& state = *m_ReadOnlyState;
    if (!state.looping)
        state.prewarm = false;
    else if (state.prewarm)
        state.startDelay.Reset(kMinMaxCurveScalar, 0.0f);
    m_Modules->emission.CheckConsistency(state.lengthInSec);
}
