#include "engine/particles/SizeBySpeedModule.h"
#include <algorithm>
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"

SizeBySpeedModule::SizeBySpeedModule(MemLabelId label) : curve(label), y(label), z(label)
{
    for (MinMaxCurve* axis : {&curve, &y, &z})
        axis->Reset(kMinMaxCurveScalar, 1.0f);
    ResetToDefaults();
}

void SizeBySpeedModule::ResetToDefaults()
{
    enabled = false;
    range = Vector2f(0.0f, 1.0f);
    separateAxes = false;
    for (MinMaxCurve* axis : {&curve, &y, &z})
        axis->Reset(kMinMaxCurveCurve, 1.0f);
}

float SizeBySpeedModule::Factor(int axis, const Vector3f& velocity, float r) const
{
    const ScaleOffset map = RangeToScaleOffset(range.x, range.y);
    const float t = std::clamp(map.offset + Magnitude(velocity) * map.scale, 0.0f, 1.0f);
    return std::max(0.0f, AxisCurve(axis).Evaluate(t, r));
}

void SizeBySpeedModule::UpdateSizes(ParticleSystemParticles& particles, size_t from, size_t to, bool sizeWritten) const
{
    const int axes = particles.uses3DSize ? 3 : 1;
    for (int a = 0; a < axes; ++a)
    {
        const ParticleFloatArray& source = sizeWritten ? particles.currentSize[a] : particles.size[a];
        for (size_t i = from; i < to; ++i)
        {
            const float r = ParticleRandom01(particles.randomSeed[i], kSizeBySpeedRandomOffset);
            particles.currentSize[a][i] = source[i] * Factor(a, particles.GetTotalVelocity(i), r);
        }
    }
}

void SizeBySpeedModule::ApplyToRecord(const ManagedParticleRecord& particle, int axes, float (&values)[3]) const
{
    const float r = ParticleRandom01(particle.randomSeed, kSizeBySpeedRandomOffset);
    for (int a = 0; a < std::min(axes, 3); ++a)
        values[a] *= Factor(a, particle.velocity + particle.animatedVelocity, r);
}
