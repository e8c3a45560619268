#include "engine/particles/modules/InitialModule.h"
#include <algorithm>
#include <atomic>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/objects/IPhysics.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
std::atomic<bool> s_GravityWarned{false};

uint8_t Tint(uint8_t c, uint8_t t)
{
    const uint32_t p = uint32_t(c) * uint32_t(t) + 128u;
    return uint8_t((p + (p >> 8)) >> 8);
}
} // namespace

void ResetParticleGravityWarning()
{
    s_GravityWarned.store(false);
}

InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label), startSpeed(label), startColor(label), startSize(label), startSizeY(label), startSizeZ(label), startRotationX(label),
      startRotationY(label), startRotation(label), gravityModifier(label)
{
    ResetToDefaults();
}

void InitialModule::ResetToDefaults()
{
    enabled = true;
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
    startLifetime.Reset(kMinMaxCurveScalar, 5.0f);
    startSpeed.Reset(kMinMaxCurveScalar, 5.0f);
    startColor.Reset(kMinMaxGradientColor);
    startSize.Reset(kMinMaxCurveScalar, 1.0f);
    startSizeY.Reset(kMinMaxCurveScalar, 1.0f);
    startSizeZ.Reset(kMinMaxCurveScalar, 1.0f);
    startRotationX.Reset(kMinMaxCurveScalar, 0.0f);
    startRotationY.Reset(kMinMaxCurveScalar, 0.0f);
    startRotation.Reset(kMinMaxCurveScalar, 0.0f);
    overrides = StartValueOverrides();
    inheritVelocity = 0.0f;
}

float InitialModule::GetLargestStartLifetime() const
{
    const float largest = std::max(startLifetime.GetScalar(), startLifetime.GetMinScalar());
    if (startLifetime.IsConstantMode())
        return largest;
    std::pair<float, float> range(0.0f, 0.0f);
    for (const AnimationCurve* curve : {startLifetime.GetMaxCurve(), startLifetime.GetMinCurve()})
        if (curve != nullptr)
            range = CurveValueRange(*curve, range);
    return std::max(range.first * startLifetime.GetScalar(), range.second * startLifetime.GetScalar());
}

Vector3f InitialModule::GetGravity() const
{
    // Only the upper scalar tells: a two-constants modifier of (1, 0) falls with no gravity.
    if (gravityModifier.GetScalar() == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The 3D physics module's gravity; without it (stripped) the standard gravity, with a warning
    // once per process.
    if (IPhysics* physics = GetPhysicsModuleInterface())
        return physics->GetGravity();
    if (!s_GravityWarned.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of 9.81m/sec/sec "
                      "for gravity. Disable stripping in Player Settings to fix this.");
    return Vector3f(0.0f, -9.81f, 0.0f);
}

float ParticleEmissionSpan::Share(size_t k) const
{
    return Clamp(interval * (accumulator + float(k)), 0.000001f, 1.0f);
}

float ParticleEmissionSpan::BirthTime(size_t k) const
{
    return Clamp01(start + Share(k) * (end - start));
}

namespace
{
// The numbers one group of four particles draws, one lane per particle.
struct StartDraws
{
    uint32_t seed[4];
    Lanes lifetime, size, sizeY, sizeZ, rotation, rotationX, rotationY, color;
};

// The draws after the seed and the lifetime, in their fixed order; the bracketed ones only when
// the particles keep those axes.
void DrawSizeRotationColor(SimdRandom& random, StartDraws& d, bool sizeYZ, bool rotationXY)
{
    random.NextFloat(d.size);
    if (sizeYZ)
    {
        random.NextFloat(d.sizeY);
        random.NextFloat(d.sizeZ);
    }
    random.NextFloat(d.rotation);
    if (rotationXY)
    {
        random.NextFloat(d.rotationX);
        random.NextFloat(d.rotationY);
    }
    random.NextFloat(d.color);
}

// The values a new particle starts without: what the modules add per step, its flags and
// trail, the given rotation axis and ribbon group.
void ClearNewParticle(ParticleSystemParticles& particles, size_t i, const Vector3f& axis, uint32_t ribbonGroup)
{
    for (int c = 0; c < 3; ++c)
    {
        particles.animatedVelocity[c][i] = 0.0f;
        if (particles.usesAngularVelocity && (c == 2 || particles.uses3DRotation))
            particles.angularVelocity[c][i] = 0.0f;
        if (particles.usesInheritedVelocity)
            particles.inheritedVelocity[c][i] = 0.0f;
        if (particles.usesNoiseA)
            particles.noiseA[c][i] = 0.0f;
        if (particles.usesNoiseB)
            particles.noiseB[c][i] = 0.0f;
        if (particles.usesRotationAxis)
            particles.rotationAxis[c][i] = axis[c];
    }
    if (particles.usesSpeedModifier)
        particles.speedModifier[i] = 1.0f;
    for (int32_t a = 0; a < particles.accumulatorCount; ++a)
        particles.accumulators[a][i] = 0.0f;
    if (particles.usesLightBits)
        particles.SetLightBit(i, false);
    if (particles.usesTriggerBits)
        particles.SetTriggerBit(i, false);
    if (particles.usesTrailHistory && i < particles.trailHistory.GetTrackedParticles())
        particles.trailHistory.ResetParticle(i);
    if (particles.usesRibbonGroup)
        particles.ribbonGroup[i] = ribbonGroup;
    for (int stream = 0; stream < 2; ++stream)
        if (particles.usesCustomData[stream])
            for (int c = 0; c < 4; ++c)
                particles.customData[stream][c][i] = 0.0f;
}

// Every start value of particle i but its lifetime and age, from lane j of the draws.
void WriteStartValues(const InitialModule& m, ParticleSystemParticles& particles, size_t i, const StartDraws& d, int j, float J)
{
    const StartValueOverrides& o = m.overrides;
    const uint32_t seed = d.seed[j];
    particles.randomSeed[i] = seed;
    const float size = std::max(0.0f, m.startSize.Evaluate(J, d.size[j]));
    particles.size[0][i] = o.sizeMultiplier[0] * size;
    if (particles.uses3DSize)
    {
        const float y = m.size3D ? std::max(0.0f, m.startSizeY.Evaluate(J, d.sizeY[j])) : size;
        const float z = m.size3D ? std::max(0.0f, m.startSizeZ.Evaluate(J, d.sizeZ[j])) : size;
        particles.size[1][i] = o.sizeMultiplier[1] * y;
        particles.size[2][i] = o.sizeMultiplier[2] * z;
    }
    if (particles.usesCurrentSize)
        for (int c = 0; c < (particles.uses3DSize ? 3 : 1); ++c)
            particles.currentSize[c][i] = particles.size[c][i];

    const float sign = ParticleRandom01(seed, kRotationDirectionRandomOffset) > m.randomizeRotationDirection ? 1.0f : -1.0f;
    particles.rotation[2][i] = sign * (o.rotationOffset[2] + m.startRotation.Evaluate(J, d.rotation[j]));
    if (particles.uses3DRotation)
    {
        particles.rotation[0][i] = m.rotation3D ? sign * (o.rotationOffset[0] + m.startRotationX.Evaluate(J, d.rotationX[j])) : 0.0f;
        particles.rotation[1][i] = m.rotation3D ? sign * (o.rotationOffset[1] + m.startRotationY.Evaluate(J, d.rotationY[j])) : 0.0f;
    }
    ClearNewParticle(particles, i, Vector3f(o.axis[0], o.axis[1], o.axis[2]), o.ribbonGroup);
    const ColorRGBA32 color = m.startColor.Evaluate(J, d.color[j]);
    particles.color[i] = ColorRGBA32(Tint(color.r, o.colorTint.r), Tint(color.g, o.colorTint.g), Tint(color.b, o.colorTint.b),
                                     Tint(color.a, o.colorTint.a));
}
} // namespace

void InitialModule::Start(ParticleSystemParticles& particles, size_t first, size_t count, const ParticleEmissionSpan& span)
{
    const bool sizeYZ = particles.uses3DSize && size3D;
    const bool rotationXY = particles.uses3DRotation && rotation3D;
    StartDraws d;
    // A last group of fewer than four still steps every lane.
    for (size_t g = 0; g < count; g += 4)
    {
        random.Next(d.seed);
        random.NextFloat(d.lifetime);
        DrawSizeRotationColor(random, d, sizeYZ, rotationXY);
        for (int j = 0; j < 4 && g + size_t(j) < count; ++j)
        {
            const size_t i = first + g + size_t(j);
            const float J = GetCurveTime(span.BirthTime(g + size_t(j)));
            const float lifetime = startLifetime.Evaluate(J, d.lifetime[j]);
            particles.invStartLifetime[i] = 1.0f / std::max(0.00001f, overrides.lifetimeMultiplier * lifetime);
            particles.agePercent[i] = 0.0f;
            WriteStartValues(*this, particles, i, d, j, J);
        }
    }
}

size_t InitialModule::StartBatch(ParticleSystemParticles& particles, size_t first, size_t count, const ParticleEmissionSpan& span, float age,
                                 float stepLength, uint32_t* indices)
{
    // Batches are recorded between emissions, so the defaults are in place; keep them so.
    const StartValueOverrides kept = overrides;
    overrides = StartValueOverrides();
    const bool sizeYZ = particles.uses3DSize && size3D;
    const bool rotationXY = particles.uses3DRotation && rotation3D;
    StartDraws d;
    size_t appended = 0;
    // Every particle of a batch takes its start values at the batch's own time.
    const float J = Clamp01(span.end);
    for (size_t g = 0; g < count; g += 4)
    {
        const int lanes = int(std::min<size_t>(count - g, 4));
        random.NextFloat(d.lifetime);
        float lifetime[4];
        float laneAge[4];
        bool alive = false;
        for (int j = 0; j < lanes; ++j)
        {
            lifetime[j] = std::max(0.000001f, startLifetime.Evaluate(J, d.lifetime[j]));
            laneAge[j] = age + stepLength * span.Share(g + size_t(j));
            alive = alive || laneAge[j] < lifetime[j];
        }
        // Its lifetime draw is spent all the same.
        if (!alive)
            continue;
        random.Next(d.seed);
        DrawSizeRotationColor(random, d, sizeYZ, rotationXY);
        for (int j = 0; j < lanes; ++j)
        {
            const size_t i = first + appended;
            particles.invStartLifetime[i] = 1.0f / lifetime[j];
            particles.agePercent[i] = std::max(0.0f, 1.0f - (lifetime[j] - laneAge[j]) / lifetime[j]) * 100.0f;
            indices[appended] = uint32_t(g + size_t(j));
            WriteStartValues(*this, particles, i, d, j, J);
            ++appended;
        }
    }
    overrides = kept;
    return appended;
}

void InitialModule::StartScriptParticles(ParticleSystemParticles& particles, size_t first, size_t count, float J, const ManagedEmitParams& parameters)
{
    const ManagedParticleRecord& given = parameters.particle;
    const bool axisGiven = parameters.axisOfRotationSet && particles.usesRotationAxis;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        ClearNewParticle(particles, i, axisGiven ? given.rotationAxis : Vector3f(0.0f, 0.0f, 1.0f), overrides.ribbonGroup);
        particles.agePercent[i] = 0.0f;
    }
    // One field at a time over every particle, a draw per group of four (a short last group
    // still steps every lane).
    const auto drawn = [&](bool set, auto&& write) {
        for (size_t g = 0; g < count; g += 4)
        {
            const size_t lanes = std::min<size_t>(count - g, 4);
            if (set)
                for (size_t j = 0; j < lanes; ++j)
                    write(first + g + j, nullptr, j);
            else
                write(first + g, &random, lanes);
        }
    };
    const int firstAxis = particles.uses3DRotation ? 0 : 2;
    const MinMaxCurve* rotationCurves[3] = {&startRotationX, &startRotationY, &startRotation};
    drawn(parameters.rotationSet, [&](size_t i, SimdRandom* r, size_t lanes) {
        if (r == nullptr)
        {
            for (int c = firstAxis; c < 3; ++c)
                particles.rotation[c][i] = given.rotation[c];
            return;
        }
        for (int c = firstAxis; c < 3; ++c)
        {
            Lanes u;
            r->NextFloat(u);
            for (size_t j = 0; j < lanes; ++j)
                particles.rotation[c][i + j] = rotationCurves[c]->Evaluate(J, u[j]);
        }
    });
    if (parameters.rotationalSpeedSet && particles.usesAngularVelocity)
        for (size_t k = 0; k < count; ++k)
            for (int c = firstAxis; c < 3; ++c)
                particles.angularVelocity[c][first + k] = given.angularVelocity[c];
    const int sizeAxes = particles.uses3DSize ? 3 : 1;
    const MinMaxCurve* sizeCurves[3] = {&startSize, &startSizeY, &startSizeZ};
    drawn(parameters.startSizeSet, [&](size_t i, SimdRandom* r, size_t lanes) {
        if (r == nullptr)
        {
            for (int c = 0; c < sizeAxes; ++c)
                particles.size[c][i] = given.size[c];
            return;
        }
        for (int c = 0; c < sizeAxes; ++c)
        {
            Lanes u;
            r->NextFloat(u);
            for (size_t j = 0; j < lanes; ++j)
                particles.size[c][i + j] = std::max(0.0f, sizeCurves[c]->Evaluate(J, u[j]));
        }
    });
    if (particles.usesCurrentSize)
        for (size_t k = 0; k < count; ++k)
            for (int c = 0; c < sizeAxes; ++c)
                particles.currentSize[c][first + k] = particles.size[c][first + k];
    drawn(parameters.startColorSet, [&](size_t i, SimdRandom* r, size_t lanes) {
        if (r == nullptr)
        {
            particles.color[i] = given.color;
            return;
        }
        Lanes u;
        r->NextFloat(u);
        for (size_t j = 0; j < lanes; ++j)
            particles.color[i + j] = startColor.Evaluate(J, u[j]);
    });
    drawn(parameters.randomSeedSet, [&](size_t i, SimdRandom* r, size_t lanes) {
        if (r == nullptr)
        {
            particles.randomSeed[i] = given.randomSeed;
            return;
        }
        uint32_t seeds[4];
        r->Next(seeds);
        for (size_t j = 0; j < lanes; ++j)
            particles.randomSeed[i + j] = seeds[j];
    });
    drawn(parameters.startLifetimeSet, [&](size_t i, SimdRandom* r, size_t lanes) {
        if (r == nullptr)
        {
            particles.invStartLifetime[i] = 1.0f / std::max(given.startLifetime, 0.0001f);
            return;
        }
        Lanes u;
        r->NextFloat(u);
        for (size_t j = 0; j < lanes; ++j)
            particles.invStartLifetime[i + j] = 1.0f / std::max(0.00001f, startLifetime.Evaluate(J, u[j]));
    });
}

void InitialModule::Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt, float t, const Vector3f& gravity,
                           bool rotationSpeedWritten) const
{
    const MinMaxCurveMode mode = gravityModifier.GetMode();
    if (mode == kMinMaxCurveTwoCurves || mode == kMinMaxCurveTwoScalars)
    {
        const Vector3f step = gravity * dt;
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const float m = gravityModifier.Evaluate(t, ParticleRandom01(particles.randomSeed[i], kGravityModifierRandomOffset));
            for (int c = 0; c < 3; ++c)
                particles.velocity[c][i] += step[c] * m;
        }
    }
    else if (SqrMagnitude(gravity) > 9.99999905e-09f)
    {
        const Vector3f step = gravity * (gravityModifier.Evaluate(t, 0.0f) * dt);
        for (int c = 0; c < 3; ++c)
            for (size_t i = fromIndex; i < toIndex; ++i)
                particles.velocity[c][i] += step[c];
    }
    for (int c = 0; c < 3; ++c)
        std::fill(particles.animatedVelocity[c].data() + fromIndex, particles.animatedVelocity[c].data() + toIndex, 0.0f);
    if (particles.usesAngularVelocity && rotationSpeedWritten)
        for (int c = particles.uses3DRotation ? 0 : 2; c < 3; ++c)
            for (size_t i = fromIndex; i < toIndex; ++i)
                particles.angularVelocity[c][i] = 0.0f;
}

template void InitialModule::Transfer(BinaryWriteTransfer&);
template void InitialModule::Transfer(BinaryReadTransfer&);
template void InitialModule::Transfer(PPtrRemapTransfer&);
template void InitialModule::Transfer(TypeTreeBuildTransfer&);
template void InitialModule::Transfer(TypeTreeReadTransfer&);
