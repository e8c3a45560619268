#include "engine/particles/modules/SizeModule.h"
#include <algorithm>
#include "engine/particles/ParticleRandom.h"

SizeModule::SizeModule(MemLabelId label) : curve(label), y(label), z(label)
{
    Reset();
}

void SizeModule::Reset()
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
        const MinMaxCurve& c = AxisCurve(a);
        const bool perParticle = c.GetMode() == kMinMaxCurveTwoScalars || c.GetMode() == kMinMaxCurveTwoCurves;
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const float r = perParticle ? ParticleRandom01(particles.randomSeed[i], kSizeModuleRandomOffset) : 0.0f;
            particles.currentSize[a][i] = particles.size[a][i] * std::max(0.0f, c.Evaluate(particles.agePercent[i] * 0.01f, r));
        }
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
