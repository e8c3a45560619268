#include <cmath>
#include "engine/core/math/FloatMath.h"
#include "engine/particles/EmissionModule.h"

namespace
{
// max(v, 0) with NaN to 0.
inline float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }

// Adds the expected count to the carried fraction and takes the whole particles out of it.
uint64_t TakeWholeParticles(EmissionState& state, float expected)
{
    state.accumulator += expected;
    const float whole = std::floor(state.accumulator);
    const uint64_t n = whole >= 1.8446744e19f ? UINT64_MAX : uint64_t(whole > 0.0f ? whole : 0.0f);
    state.accumulator -= float(n);
    if (!(state.accumulator >= 0.0f && state.accumulator < 1.0f))
        state.accumulator = 0.0f;
    state.interval = expected < 0.0001f ? 1.0f : 1.0f / expected;
    return n;
}
} // namespace

int64_t EmissionModule::ComputeRateAndBurstCount(EmissionState& state, uint64_t& rateCount, const ParticleSystemEmissionData& data, float t0,
                                                 float t1, float lengthInSec)
{
    const float r = RandomFloat01(state.random);
    const float a = NonNegative(t0);
    const float b = NonNegative(t1);
    const bool wrapped = b < a;

    float expected = 0.0f;
    if (data.rateOverTime.GetScalar() > 0.0f)
    {
        float end = b;
        if (wrapped)
        {
            expected = b * NonNegative(data.rateOverTime.Evaluate(b / lengthInSec, r));
            end = lengthInSec;
        }
        expected = expected + (end - a) * NonNegative(data.rateOverTime.Evaluate(end / lengthInSec, r));
    }

    int64_t bursts = 0;
    if (wrapped)
    {
        bursts += CountBursts(state, data, true, lengthInSec, 0.0f, b);
        bursts += CountBursts(state, data, false, lengthInSec, a, lengthInSec + 0.0001f);
    }
    else
        bursts += CountBursts(state, data, true, lengthInSec, a, b);

    rateCount = TakeWholeParticles(state, expected);
    return int64_t(rateCount) + bursts;
}

uint64_t EmissionModule::ComputeDistanceCount(EmissionState& state, const ParticleSystemEmissionData& data, const Vector3f& velocity, float t,
                                              float dt, float lengthInSec)
{
    if (data.rateOverDistance.GetScalar() == 0.0f)
        return 0;
    const float r = RandomFloat01(state.random);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    const float expected = NonNegative(data.rateOverDistance.Evaluate(t / lengthInSec, r)) * dt * speed;
    return TakeWholeParticles(state, expected);
}

int32_t EmissionModule::CountBursts(EmissionState& state, const ParticleSystemEmissionData& data, bool checkRepeats, float lengthInSec, float from,
                                    float to)
{
    const int32_t used = Clamp(data.m_BurstCount, 0, ParticleSystemEmissionData::kMaxBursts);
    if (used == 0)
        return 0;
    const float u = to / lengthInSec;
    int64_t total = 0;
    for (int32_t i = 0; i < used; ++i)
    {
        const ParticleSystemEmissionBurst& burst = data.bursts[i];
        const float first = burst.time;
        bool fires = from <= first && first < to;
        if (!fires && checkRepeats && burst.cycleCount != 1 && first < from)
        {
            const float k = (from - first) / burst.repeatInterval;
            const bool over = burst.cycleCount != 0 && k >= float(burst.cycleCount - 1);
            fires = !over && FloatToIntSaturated((to - first) / burst.repeatInterval) > FloatToIntSaturated(k);
        }
        if (fires)
            total += ComputeBurstCount(state, burst, u);
    }
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

int32_t EmissionModule::ComputeBurstCount(EmissionState& state, const ParticleSystemEmissionBurst& burst, float u)
{
    const float p = burst.probability;
    if (!(p > 0.0f))
        return 0;
    if (p < 1.0f && p <= RandomFloat01(state.random))
        return 0;

    const MinMaxCurve& count = burst.countCurve;
    int32_t n;
    switch (count.GetMode())
    {
        case kMinMaxCurveScalar:
            n = FloatToIntSaturated(count.GetScalar());
            break;
        case kMinMaxCurveTwoScalars:
        {
            const int32_t lo = FloatToIntSaturated(std::min(count.GetMinScalar(), count.GetScalar()));
            const int32_t hi = FloatToIntSaturated(std::max(count.GetMinScalar(), count.GetScalar()));
            // hi + 1 in unsigned arithmetic: the range [lo, hi] wraps only at the int32 end.
            n = RandomIntInRange(state.random, lo, int32_t(uint32_t(hi) + 1u));
            break;
        }
        default:
            n = FloatToIntSaturated(count.Evaluate(u, RandomFloat01(state.random)));
            break;
    }
    return n > 0 ? n : 0;
}
