#include "engine/video/avf/MediaLoaderRates.h"

#include <algorithm>
#include <cmath>

CompositionRate ChooseCompositionRate(int32_t multiplier, float rate, bool changePending)
{
    const float speed = std::fabs(rate);
    int32_t chosen = multiplier;
    if (!changePending && ((multiplier >= 2 && speed <= float(multiplier / 2)) || speed > 2.0f * float(multiplier)))
        chosen = int32_t(std::exp2f(std::floor(std::max(std::log2f(speed), 0.0f) + 0.5f)));
    chosen = std::max(chosen, 1);
    return {chosen, rate / float(chosen)};
}

uint32_t ComputeReadChunkSize(double estimatedDataRate, double frameRate)
{
    constexpr uint64_t kMin = 0x20000, kMax = 0x1000000;
    const double perFrame = frameRate > 0.0 ? estimatedDataRate / frameRate : 0.0;
    // Rates beyond what 32 bits hold (or not numbers) read the largest chunks.
    if (!(perFrame >= 0.0) || perFrame >= 4294967296.0)
        return uint32_t(kMax);
    const uint64_t q = uint64_t(perFrame);
    uint64_t p = 1;
    while (p < q)
        p <<= 1;
    const uint64_t chunk = q - p / 2 < p - q ? p / 2 : p;
    return uint32_t(std::clamp(chunk, kMin, kMax));
}
