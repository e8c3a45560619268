#include "engine/particles/ClampVelocityModule.h"
#include <algorithm>
#include <cmath>
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"

namespace
{
constexpr float kPi = 3.14159265f;

// The stored velocity that, with the animated velocity, gives total.
void SetTotalVelocity(ParticleSystemParticles& particles, size_t i, const Vector3f& total)
{
    for (int c = 0; c < 3; ++c)
        particles.velocity[c][i] = total[c] - particles.animatedVelocity[c][i];
}

// |c| pulled towards limit by f when above it, the sign kept.
float Pull(float c, float limit, float f)
{
    const float a = std::fabs(c);
    return a > limit ? std::copysign(a + f * (limit - a), c) : c;
}

float AxisLimit(const MinMaxCurve& curve, int32_t mode, float t, float r)
{
    if (mode == kMinMaxCurveScalar)
        return curve.GetScalar();
    if (mode == kMinMaxCurveTwoScalars)
        return curve.GetMinScalar() + r * (curve.GetScalar() - curve.GetMinScalar());
    return curve.Evaluate(t, r);
}
} // namespace

ClampVelocityModule::ClampVelocityModule(MemLabelId label) : x(label), y(label), z(label), magnitude(label), drag(label)
{
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude, &drag})
        curve->Reset(kMinMaxCurveScalar, 1.0f);
    ResetToDefaults();
}

void ClampVelocityModule::ResetToDefaults()
{
    enabled = false;
    inWorldSpace = false;
    separateAxis = false;
    multiplyDragByParticleSize = true;
    multiplyDragByParticleVelocity = true;
    dampen = 0.0f;
    drag.Reset(kMinMaxCurveScalar, 0.0f);
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                 size_t from, size_t to, float dt) const
{
    if (dampen > 0.0f)
    {
        // The fraction of the excess removed, the same per second at any step.
        const float f = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
        if (separateAxis)
            LimitAxes(settings, state, particles, from, to, f);
        else
            LimitSpeed(particles, from, to, f);
    }
    if (drag.GetScalar() != 0.0f)
        ApplyDrag(particles, from, to, dt);
}

void ClampVelocityModule::LimitSpeed(ParticleSystemParticles& particles, size_t from, size_t to, float f) const
{
    for (size_t i = from; i < to; ++i)
    {
        const float limit = magnitude.Evaluate(particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], kClampLimitRandomOffset));
        const Vector3f total = particles.GetTotalVelocity(i);
        const float squared = SqrMagnitude(total);
        const float speed = squared > 0.0f ? std::sqrt(squared) : 0.0f;
        if (!(speed > limit))
            continue;
        const Vector3f direction = squared > 1e-30f ? total / speed : Vector3f(0, 0, 0);
        SetTotalVelocity(particles, i, direction * (speed + f * (limit - speed)));
    }
}

void ClampVelocityModule::LimitAxes(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
                                    size_t from, size_t to, float f) const
{
    const bool worldSimulation = settings.moveWithTransform == kSimulationSpaceWorld;
    const bool convert = inWorldSpace != worldSimulation;
    // Into the emitter's space for local limits of a world system, into the world otherwise.
    const Matrix3x3f toLimits(worldSimulation ? state.inverseMatrix : state.emitterMatrix);
    const Matrix3x3f back(worldSimulation ? state.emitterMatrix : state.inverseMatrix);
    const int32_t mode = x.GetMode();
    const MinMaxCurve* limits[3] = {&x, &y, &z};
    for (size_t i = from; i < to; ++i)
    {
        float r[3];
        ParticleRandomSequence(particles.randomSeed[i], kClampLimitRandomOffset, r, 3);
        const float t = particles.agePercent[i] * 0.01f;
        Vector3f v = particles.GetTotalVelocity(i);
        if (convert)
            v = toLimits.MultiplyVector3(v);
        for (int c = 0; c < 3; ++c)
            v[c] = Pull(v[c], AxisLimit(*limits[c], mode, t, r[c]), f);
        SetTotalVelocity(particles, i, convert ? back.MultiplyVector3(v) : v);
    }
}

void ClampVelocityModule::ApplyDrag(ParticleSystemParticles& particles, size_t from, size_t to, float dt) const
{
    const ParticleFloatArray* sizes = particles.usesCurrentSize ? particles.currentSize : particles.size;
    for (size_t i = from; i < to; ++i)
    {
        float d = drag.Evaluate(particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], kClampDragRandomOffset));
        const Vector3f total = particles.GetTotalVelocity(i);
        const float squared = SqrMagnitude(total);
        const float speed = std::sqrt(squared);
        if (multiplyDragByParticleSize)
        {
            float size = sizes[0][i];
            if (particles.uses3DSize)
                size = std::max({size, sizes[1][i], sizes[2][i]});
            d *= kPi * (size * 0.5f) * (size * 0.5f);
        }
        if (multiplyDragByParticleVelocity)
            d *= squared;
        const float slowed = std::max(0.0f, speed - dt * d);
        SetTotalVelocity(particles, i, speed > 1e-15f ? total * (slowed / speed) : Vector3f(0, 0, 0));
    }
}
