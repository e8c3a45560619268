#include "engine/particles/modules/SizeModule.h"
#include <algorithm>
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/modules/ParticleCurveForms.h"

SizeModule::SizeModule(MemLabelId label) : curve(label), y(label), z(label)
{
    ResetToDefaults();
}

void SizeModule::ResetToDefaults()
{
    enabled = false;
    separateAxes = false;
    // A ramp from nothing at birth to the birth size at death.
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    y.Reset(kMinMaxCurveCurve, 1.0f);
    z.Reset(kMinMaxCurveCurve, 1.0f);
}

void SizeModule::Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const
{
    toIndex = std::min(toIndex, particles.GetParticleCount());
    const int axes = particles.uses3DSize ? 3 : 1;
    for (int a = 0; a < axes; ++a)
    {
        // The axis curve's form is chosen once; the loop below is compiled for it.
        WithCurveValue(AxisCurve(a), [&]<class Value>(const Value& value) {
            float* current = particles.currentSize[a].data();
            const float* size = particles.size[a].data();
            const float* age = particles.agePercent.data();
            const uint32_t* seed = particles.randomSeed.data();
            for (size_t i = fromIndex; i < toIndex; ++i)
            {
                float r = 0.0f;
                if constexpr (Value::kDraws)
                    r = ParticleRandom01(seed[i], kSizeModuleRandomOffset);
                current[i] = size[i] * std::max(0.0f, value.Value(age[i] * 0.01f, r));
            }
        });
    }
}

void SizeModule::EvaluateForParticle(const ManagedParticleRecord& particle, bool threeAxes, float (&values)[3]) const
{
    const float L = particle.startLifetime;
    const float t = L != 0.0f ? (L - particle.remainingLifetime) / L : 0.0f;
    const float r = ParticleRandom01(particle.randomSeed, kSizeModuleRandomOffset);
    for (int a = 0; a < (threeAxes ? 3 : 1); ++a)
        values[a] *= std::max(AxisCurve(a).Evaluate(t, r), 0.0f);
}
