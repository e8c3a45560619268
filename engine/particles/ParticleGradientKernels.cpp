#include "engine/particles/ParticleGradientKernels.h"
#include <algorithm>
#include <cmath>
#include "engine/core/math/FloatMath.h"

namespace
{
int KeyCount(const MergedKeyGradient& gradient) { return std::clamp(gradient.count, 1, MergedKeyGradient::kMaxEntries); }

uint8_t MixChannel(uint8_t lo, uint8_t hi, int32_t w) { return uint8_t(int32_t(lo) + (((int32_t(hi) - int32_t(lo)) * w + 128) >> 8)); }

ColorRGBA32 Mix(ColorRGBA32 lo, ColorRGBA32 hi, int32_t w)
{
    return ColorRGBA32(MixChannel(lo.r, hi.r, w), MixChannel(lo.g, hi.g, w), MixChannel(lo.b, hi.b, w), MixChannel(lo.a, hi.a, w));
}

ColorRGBA32 Multiply(ColorRGBA32 x, ColorRGBA32 y)
{
    return ColorRGBA32(MultiplyColorChannel(x.r, y.r), MultiplyColorChannel(x.g, y.g), MultiplyColorChannel(x.b, y.b),
                       MultiplyColorChannel(x.a, y.a));
}

ColorRGBA32 EvaluateMerged(const MergedKeyGradient& gradient, const Gradient* source, float t)
{
    return source != nullptr && source->GetMode() != kGradientModeBlend ? EvaluateMergedFixed(gradient, t) : EvaluateMergedBlend(gradient, t);
}
} // namespace

ColorRGBA32 EvaluateMergedBlend(const MergedKeyGradient& gradient, float t)
{
    const int n = KeyCount(gradient);
    if (n < 2)
        return gradient.colors[0];
    int j = 1;
    while (j < n - 1 && !(gradient.times[j] > t))
        ++j;
    const float along = std::min(1.0f, std::max(0.0f, t - gradient.times[j - 1]));
    const int32_t w = std::min(int32_t(along * gradient.inverseDeltas[j] * 255.0f), 255);
    return Mix(gradient.colors[j - 1], gradient.colors[j], w);
}

ColorRGBA32 EvaluateMergedFixed(const MergedKeyGradient& gradient, float t)
{
    const int n = KeyCount(gradient);
    for (int j = 0; j < n; ++j)
        if (gradient.times[j] > t)
            return gradient.colors[j];
    return gradient.colors[n - 1];
}

void MultiplyColorsByGradient(ParticleSystemParticles& particles, size_t count, const MinMaxGradient& setting, const MinMaxMergedGradients& merged)
{
    MultiplyColorsByGradient(particles, particles.color.data(), count, setting, merged);
}

namespace
{
// colors times the setting at laneTime(i), with each particle's random number at randomOffset.
template<class LaneTime>
void MultiplyColors(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t count, const MinMaxGradient& setting,
                    const MinMaxMergedGradients& merged, LaneTime&& laneTime, uint32_t randomOffset)
{
    count = std::min(count, particles.GetParticleCount());
    const MinMaxGradientMode mode = setting.GetMode();
    for (size_t base = 0; base < count; base += 4)
    {
        const size_t lanes = std::min<size_t>(4, count - base);
        float t[4] = {}, r[4] = {};
        for (size_t k = 0; k < lanes; ++k)
        {
            t[k] = laneTime(base + k);
            r[k] = ParticleRandom01(particles.randomSeed[base + k], randomOffset);
        }
        ColorRGBA32 factor[4];
        switch (mode)
        {
            case kMinMaxGradientGradient:
                for (int k = 0; k < 4; ++k)
                    factor[k] = EvaluateMerged(merged.maxGradient, setting.GetMaxGradient(), t[k]);
                break;
            case kMinMaxGradientTwoGradients:
                for (int k = 0; k < 4; ++k)
                {
                    const ColorRGBA32 hi = EvaluateMerged(merged.maxGradient, setting.GetMaxGradient(), t[k]);
                    const ColorRGBA32 lo = EvaluateMerged(merged.minGradient, setting.GetMinGradient(), t[k]);
                    factor[k] = Mix(lo, hi, int32_t(Clamp01(r[k]) * 255.0f));
                }
                break;
            default:
                setting.EvaluateFour(t, r, factor);
                break;
        }
        for (size_t k = 0; k < lanes; ++k)
            colors[base + k] = Multiply(colors[base + k], factor[k]);
    }
}
} // namespace

void MultiplyColorsByGradient(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t count, const MinMaxGradient& setting,
                              const MinMaxMergedGradients& merged)
{
    MultiplyColors(
        particles, colors, count, setting, merged, [&](size_t i) { return particles.agePercent[i] * 0.01f; }, kColorRandomOffset);
}

void MultiplyColorsBySpeed(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t count, const MinMaxGradient& setting,
                           const MinMaxMergedGradients& merged, ScaleOffset speedMap, uint32_t randomOffset)
{
    const auto laneTime = [&](size_t i) {
        float squared = 0.0f;
        for (int c = 0; c < 3; ++c)
        {
            const float v = particles.velocity[c][i] + particles.animatedVelocity[c][i];
            squared += v * v;
        }
        return std::min(1.0f, std::max(0.0f, speedMap.offset + std::sqrt(squared) * speedMap.scale));
    };
    MultiplyColors(particles, colors, count, setting, merged, laneTime, randomOffset);
}
