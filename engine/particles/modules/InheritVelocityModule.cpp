#include "engine/particles/modules/InheritVelocityModule.h"
#include "engine/particles/modules/ParticleCurveForms.h"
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
    // The curve's form and the velocity's source are resolved once per call.
    WithCurveValue(m_Curve, [&]<class Value>(const Value& value) {
        const float* age = particles.agePercent.data();
        const uint32_t* seed = particles.randomSeed.data();
        if (birth)
        {
            for (size_t i = fromIndex; i < toIndex; ++i)
            {
                const float m = value.Value(age[i] * 0.01f, Value::kDraws ? ParticleRandom01(seed[i], kInheritVelocityRandomOffset) : 0.0f);
                for (int c = 0; c < 3; ++c)
                    particles.animatedVelocity[c][i] += particles.inheritedVelocity[c][i] * m;
            }
            return;
        }
        if constexpr (!Value::kDraws && !Value::kReadsAge)
        {
            // One multiplier for every particle.
            const Vector3f add = state.emitterVelocity * value.Value(0.0f, 0.0f);
            for (int c = 0; c < 3; ++c)
            {
                float* animated = particles.animatedVelocity[c].data();
                for (size_t i = fromIndex; i < toIndex; ++i)
                    animated[i] += add[c];
            }
        }
        else
            for (size_t i = fromIndex; i < toIndex; ++i)
            {
                const float m = value.Value(age[i] * 0.01f, Value::kDraws ? ParticleRandom01(seed[i], kInheritVelocityRandomOffset) : 0.0f);
                for (int c = 0; c < 3; ++c)
                    particles.animatedVelocity[c][i] += state.emitterVelocity[c] * m;
            }
    });
}
