#include "engine/particles/ForceModule.h"
#include <algorithm>
#include "engine/particles/ParticleModuleSpace.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"

namespace
{
constexpr uint32_t kLaneSeedStep = 367u;

// An axis read in the lead axis' mode: the constant modes take the axis' scalars.
float AxisValue(const MinMaxCurve& curve, int32_t mode, float t, float r)
{
    if (mode == kMinMaxCurveScalar)
        return curve.GetScalar();
    if (mode == kMinMaxCurveTwoScalars)
        return curve.GetMinScalar() + r * (curve.GetScalar() - curve.GetMinScalar());
    return curve.Evaluate(t, r);
}

// The single and double integrals over normalised age 0..t of one axis for a particle with r.
class AxisIntegrals
{
public:
    AxisIntegrals(const MinMaxCurve& curve, int32_t mode) : m_Curve(curve), m_Mode(mode)
    {
        if (mode == kMinMaxCurveScalar || mode == kMinMaxCurveTwoScalars)
            return;
        m_HasMax = curve.GetMaxCurve() != nullptr && m_Max[0].Build(*curve.GetMaxCurve(), curve.GetScalar());
        m_HasMin = mode == kMinMaxCurveTwoCurves && curve.GetMinCurve() != nullptr && m_Min[0].Build(*curve.GetMinCurve(), curve.GetScalar());
        m_Max[1] = m_Max[0];
        m_Min[1] = m_Min[0];
        m_Max[0].Integrate();
        m_Min[0].Integrate();
        m_Max[1].DoubleIntegrate();
        m_Min[1].DoubleIntegrate();
    }
    // I1 and I2 at t.
    std::pair<float, float> At(float t, float r) const
    {
        if (m_Mode == kMinMaxCurveScalar || m_Mode == kMinMaxCurveTwoScalars)
        {
            const float c = AxisValue(m_Curve, m_Mode, t, r);
            return {c * t, c * t * t * 0.5f};
        }
        const float hi1 = m_HasMax ? m_Max[0].EvaluateIntegrated(t) : 0.0f, hi2 = m_HasMax ? m_Max[1].EvaluateDoubleIntegrated(t) : 0.0f;
        if (m_Mode == kMinMaxCurveCurve)
            return {hi1, hi2};
        const float lo1 = m_HasMin ? m_Min[0].EvaluateIntegrated(t) : 0.0f, lo2 = m_HasMin ? m_Min[1].EvaluateDoubleIntegrated(t) : 0.0f;
        return {lo1 + r * (hi1 - lo1), lo2 + r * (hi2 - lo2)};
    }

private:
    const MinMaxCurve& m_Curve;
    int32_t m_Mode;
    PiecewiseCubicCurve m_Max[2], m_Min[2];
    bool m_HasMax = false, m_HasMin = false;
};
} // namespace

ForceModule::ForceModule(MemLabelId label) : x(label), y(label), z(label)
{
    x.Reset(kMinMaxCurveScalar, 1.0f);
    y.Reset(kMinMaxCurveScalar, 1.0f);
    z.Reset(kMinMaxCurveScalar, 1.0f);
    for (RandomState& lane : m_Lanes)
        SeedParticleRandom(lane, 0);
    ResetToDefaults();
}

void ForceModule::ResetToDefaults()
{
    enabled = false;
    inWorldSpace = false;
    randomizePerFrame = false;
    x.Reset(kMinMaxCurveScalar, 0.0f);
    y.Reset(kMinMaxCurveScalar, 0.0f);
    z.Reset(kMinMaxCurveScalar, 0.0f);
}

void ForceModule::SeedRandom(uint32_t seed)
{
    for (uint32_t k = 0; k < 4; ++k)
        SeedParticleRandom(m_Lanes[k], seed + kLaneSeedStep * k);
}

void ForceModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
                         size_t from, size_t to, float dt)
{
    const float lanes[4] = {dt, dt, dt, dt};
    Update(settings, state, particles, from, to, lanes);
}

void ForceModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
                         size_t from, size_t to, const float (&dt)[4])
{
    const Matrix3x3f space = ModuleSpaceRotation(state, settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace);
    const int32_t mode = x.GetMode();
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    // Groups are the storage's: lane k is the particle at index 4n + k.
    for (size_t group = from & ~size_t(3); group < to; group += 4)
    {
        float frameRandom[4][3];
        // The generator steps for every group, so its sequence depends only on the groups run.
        if (randomizePerFrame)
            for (int step = 0; step < 3; ++step)
                for (int k = 0; k < 4; ++k)
                    frameRandom[k][step] = RandomFloat01(m_Lanes[k]);
        for (size_t i = std::max(group, from); i < std::min(group + 4, to); ++i)
        {
            float r[3];
            if (randomizePerFrame)
                std::copy(frameRandom[i - group], frameRandom[i - group] + 3, r);
            else
                ParticleRandomSequence(particles.randomSeed[i], kForceRandomOffset, r, 3);
            const float t = particles.agePercent[i] * 0.01f;
            const Vector3f force(AxisValue(*axes[0], mode, t, r[0]), AxisValue(*axes[1], mode, t, r[1]), AxisValue(*axes[2], mode, t, r[2]));
            const Vector3f added = space.MultiplyVector3(force) * dt[i - group];
            for (int c = 0; c < 3; ++c)
                particles.velocity[c][i] += added[c];
        }
    }
}

void ForceModule::IntegrateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles, size_t from, size_t to) const
{
    const Matrix3x3f space = ModuleSpaceRotation(state, settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace);
    const int32_t mode = x.GetMode();
    const AxisIntegrals integrals[3] = {AxisIntegrals(x, mode), AxisIntegrals(y, mode), AxisIntegrals(z, mode)};
    for (size_t i = from; i < to; ++i)
    {
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        const float t = particles.agePercent[i] * 0.01f;
        float r[3];
        ParticleRandomSequence(particles.randomSeed[i], kForceRandomOffset, r, 3);
        Vector3f speed, displacement;
        for (int c = 0; c < 3; ++c)
        {
            const std::pair<float, float> at = integrals[c].At(t, r[c]);
            speed[c] = at.first * lifetime;
            displacement[c] = at.second * lifetime * lifetime;
        }
        const Vector3f moved = space.MultiplyVector3(displacement);
        const Vector3f added = space.MultiplyVector3(speed);
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] += moved[c];
            particles.velocity[c][i] += added[c];
        }
    }
}

void ForceModule::GetDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal, float time) const
{
    const std::pair<float, float> rx = x.FindMinMaxDoubleIntegrated(), ry = y.FindMinMaxDoubleIntegrated(), rz = z.FindMinMaxDoubleIntegrated();
    const float square = time * time;
    lo = Vector3f(rx.first, ry.first, rz.first) * square;
    hi = Vector3f(rx.second, ry.second, rz.second) * square;
    if (inWorldSpace)
        RotateBoxCorners(lo, hi, worldToLocal);
}
