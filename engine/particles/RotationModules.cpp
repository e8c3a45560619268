// Angular velocity over lifetime and by speed.
#include <algorithm>
#include <cmath>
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

// The integral over normalised age 0..t of one curve for a particle with factor r.
class AgeIntegral
{
public:
    explicit AgeIntegral(const MinMaxCurve& curve) : m_Curve(curve)
    {
        if (curve.IsConstantMode())
            return;
        m_HasMax = curve.GetMaxCurve() != nullptr && m_Max.Build(*curve.GetMaxCurve(), curve.GetScalar());
        m_HasMin = curve.GetMode() == kMinMaxCurveTwoCurves && curve.GetMinCurve() != nullptr && m_Min.Build(*curve.GetMinCurve(), curve.GetScalar());
        m_Max.Integrate();
        m_Min.Integrate();
    }
    float At(float t, float r) const
    {
        if (m_Curve.IsConstantMode())
            return m_Curve.Evaluate(0.0f, r) * t;
        const float hi = m_HasMax ? m_Max.EvaluateIntegrated(t) : 0.0f;
        if (m_Curve.GetMode() == kMinMaxCurveCurve)
            return hi;
        const float lo = m_HasMin ? m_Min.EvaluateIntegrated(t) : 0.0f;
        return lo + r * (hi - lo);
    }

private:
    const MinMaxCurve& m_Curve;
    PiecewiseCubicCurve m_Max, m_Min;
    bool m_HasMax = false, m_HasMin = false;
};
} // namespace

RotationModule::RotationModule(MemLabelId label) : x(label), y(label), curve(label)
{
    for (MinMaxCurve* axis : {&x, &y, &curve})
        axis->Reset(kMinMaxCurveScalar, 1.0f);
    Reset();
}

void RotationModule::Reset()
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
        const AgeIntegral integral(*axes[a]);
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
    Reset();
}

void RotationBySpeedModule::Reset()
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
