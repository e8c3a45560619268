// Angular velocity over lifetime and by speed.
#include <algorithm>
#include <cmath>
#include "engine/particles/CurveIntegral.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/RotationBySpeedModule.h"
#include "engine/particles/RotationModule.h"
#include "engine/particles/modules/InitialModule.h"

namespace
{
constexpr float kQuarterTurnPerSecond = 0.7853982f;

float DirectionSign(uint32_t seed, float flip)
{
    return ParticleRandom01(seed, kRotationDirectionRandomOffset) > flip ? 1.0f : -1.0f;
}
} // namespace

RotationModule::RotationModule(MemLabelId label) : x(label), y(label), curve(label)
{
    for (MinMaxCurve* axis : {&x, &y, &curve})
        axis->Reset(kMinMaxCurveScalar, 1.0f);
    ResetToDefaults();
}

void RotationModule::ResetToDefaults()
{
    enabled = false;
    separateAxes = false;
    x.Reset(kMinMaxCurveScalar, 0.0f);
    y.Reset(kMinMaxCurveScalar, 0.0f);
    curve.Reset(kMinMaxCurveScalar, kQuarterTurnPerSecond);
}

void RotationModule::Update(ParticleSystemParticles& particles, size_t from, size_t to, float flip) const
{
    if (!particles.usesAngularVelocity)
        return;
    const MinMaxCurve* axes[3] = {&x, &y, &curve};
    for (int a = separateAxes && particles.uses3DRotation ? 0 : 2; a < 3; ++a)
        for (size_t i = from; i < to; ++i)
        {
            const uint32_t seed = particles.randomSeed[i];
            const float value = axes[a]->Evaluate(particles.agePercent[i] * 0.01f, ParticleRandom01(seed, kRotationValueRandomOffset));
            particles.angularVelocity[a][i] += DirectionSign(seed, flip) * value;
        }
}

void RotationModule::ApplyProcedural(ParticleSystemParticles& particles, size_t from, size_t to, float flip) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &curve};
    // Without 3D rotation the particles keep only the z angle.
    for (int a = separateAxes && particles.uses3DRotation ? 0 : 2; a < 3; ++a)
    {
        const CurveIntegral integral(*axes[a]);
        for (size_t i = from; i < to; ++i)
        {
            const uint32_t seed = particles.randomSeed[i];
            const float turned = integral.At(particles.agePercent[i] * 0.01f, ParticleRandom01(seed, kRotationValueRandomOffset));
            particles.rotation[a][i] += DirectionSign(seed, flip) * turned / particles.invStartLifetime[i];
        }
    }
}

RotationBySpeedModule::RotationBySpeedModule(MemLabelId label) : x(label), y(label), curve(label)
{
    for (MinMaxCurve* axis : {&x, &y, &curve})
        axis->Reset(kMinMaxCurveScalar, 1.0f);
    ResetToDefaults();
}

void RotationBySpeedModule::ResetToDefaults()
{
    enabled = false;
    range = Vector2f(0.0f, 1.0f);
    separateAxes = false;
    x.Reset(kMinMaxCurveScalar, 0.0f);
    y.Reset(kMinMaxCurveScalar, 0.0f);
    curve.Reset(kMinMaxCurveScalar, kQuarterTurnPerSecond);
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, size_t from, size_t to, float flip) const
{
    if (!particles.usesAngularVelocity)
        return;
    const ScaleOffset map = RangeToScaleOffset(range.x, range.y);
    const MinMaxCurve* axes[3] = {&x, &y, &curve};
    for (int a = separateAxes && particles.uses3DRotation ? 0 : 2; a < 3; ++a)
        for (size_t i = from; i < to; ++i)
        {
            const uint32_t seed = particles.randomSeed[i];
            float u = 0.0f;
            if (!axes[a]->IsConstantMode())
            {
                const float speed = Magnitude(particles.GetTotalVelocity(i));
                u = std::clamp(speed * map.scale + map.offset, 0.0f, 1.0f);
            }
            const float value = axes[a]->Evaluate(u, ParticleRandom01(seed, kRotationBySpeedRandomOffset));
            particles.angularVelocity[a][i] += DirectionSign(seed, flip) * value;
        }
}
