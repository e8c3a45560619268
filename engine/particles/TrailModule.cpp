#include "engine/particles/TrailModule.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"

namespace
{
constexpr uint32_t kTrailLifetimeRandomOffset = 0x34BBAB1Bu;
constexpr uint32_t kTrailRatioRandomOffset = 0x8ABFF360u;
} // namespace

void TrailModule::ResetToDefaults()
{
    enabled = false;
    mode = kTrailModePerParticle;
    ratio = 1.0f;
    lifetime.Reset(kMinMaxCurveScalar, 1.0f);
    minVertexDistance = 0.2f;
    textureMode = 0;
    ribbonCount = 1;
    shadowBias = 0.5f;
    worldSpace = false;
    dieWithParticles = true;
    sizeAffectsWidth = true;
    sizeAffectsLifetime = false;
    inheritParticleColor = true;
    generateLightingData = false;
    splitSubEmitterRibbons = false;
    attachRibbonsToTransform = false;
    colorOverLifetime.Reset(kMinMaxGradientColor);
    widthOverTrail.Reset(kMinMaxCurveScalar, 1.0f);
    colorOverTrail.Reset(kMinMaxGradientColor);
    resetRequested = false;
    trailTime = 0.0f;
}

float TrailModule::GetTrailLifetime(const ParticleSystemParticles& particles, size_t i) const
{
    const float t = particles.agePercent[i] * 0.01f;
    float v = lifetime.Evaluate(t, ParticleRandom01(particles.randomSeed[i], kTrailLifetimeRandomOffset));
    if (sizeAffectsLifetime)
    {
        const ParticleFloatArray(&sizes)[3] = particles.usesCurrentSize ? particles.currentSize : particles.size;
        float size = sizes[0][i];
        if (particles.uses3DSize)
            size = std::max({size, sizes[1][i], sizes[2][i]});
        v *= size;
    }
    return v / particles.invStartLifetime[i];
}

void TrailModule::Update(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float h, const Matrix4x4f* localToWorld)
{
    TrailHistory& history = particles.trailHistory;
    if (resetRequested)
    {
        history.Clear();
        resetRequested = false;
    }
    trailTime += h;
    const float d2 = minVertexDistance * minVertexDistance;
    toIndex = std::min({toIndex, particles.GetParticleCount(), history.GetTrackedParticles()});
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        if (history.GetPointCount(i) > 0)
        {
            const float L = GetTrailLifetime(particles, i);
            // The oldest position stays while the one after it is alive: the trail may end
            // between an expired and a live position.
            while (history.GetPointCount(i) >= 2 && trailTime > L + history.GetPoint(i, 1).time)
                history.DropOldest(i);
            if (history.GetPointCount(i) == 1 && trailTime > L + history.GetPoint(i, 0).time)
                history.DropOldest(i);
        }
        if (ratio == 0.0f || ParticleRandom01(particles.randomSeed[i], kTrailRatioRandomOffset) > ratio || particles.agePercent[i] >= 100.0f)
            continue;
        Vector3f p(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        if (worldSpace && localToWorld != nullptr)
            p = localToWorld->MultiplyPoint3(p);
        const int64_t count = history.GetPointCount(i);
        if (count > 0 && SqrMagnitude(p - history.GetPoint(i, count - 1).position) <= d2)
            continue;
        if (count == history.GetPointsPerParticle())
            history.SetCapacity(std::max(particles.GetCapacity(), history.GetLayoutParticles()), history.GetPointsPerParticle() * 2);
        history.AddPoint(i, ParticleTrailPoint{p, trailTime});
    }
}
