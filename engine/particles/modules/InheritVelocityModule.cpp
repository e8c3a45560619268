#include "engine/particles/modules/InheritVelocityModule.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"

void InheritVelocityModule::Start(ParticleSystemParticles& particles, size_t i, const Vector3f& emitterVelocity) const
{
    if (m_Mode != kInheritVelocityInitial)
        return;
    if (m_Curve.IsConstantMode())
    {
        const float m = m_Curve.Evaluate(0.0f, ParticleRandom01(particles.randomSeed[i], kInheritVelocityRandomOffset));
        for (int c = 0; c < 3; ++c)
            particles.velocity[c][i] += emitterVelocity[c] * m;
    }
    else if (particles.usesInheritedVelocity)
        for (int c = 0; c < 3; ++c)
            particles.inheritedVelocity[c][i] = emitterVelocity[c];
}

void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                   size_t fromIndex, size_t toIndex) const
{
    if (readOnlyState.moveWithTransform != kSimulationSpaceWorld)
        return;
    const bool birth = m_Mode == kInheritVelocityInitial;
    if (birth && (m_Curve.IsConstantMode() || !particles.usesInheritedVelocity))
        return;
    toIndex = std::min(toIndex, particles.GetParticleCount());
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float m = m_Curve.Evaluate(particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], kInheritVelocityRandomOffset));
        for (int c = 0; c < 3; ++c)
        {
            const float source = birth ? particles.inheritedVelocity[c][i] : state.emitterVelocity[c];
            particles.animatedVelocity[c][i] += source * m;
        }
    }
}
