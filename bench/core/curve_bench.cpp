// Animation curve evaluation: the cached path (times walking slowly through the segments, as
// particles and animation do), the cache refill on every call (random times) and the uncached path.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>
#include "engine/core/curves/AnimationCurve.h"

namespace
{
constexpr int kTimes = 1024;

AnimationCurve MakeCurve()
{
    AnimationCurve curve;
    for (int i = 0; i < 8; ++i)
    {
        Keyframe key(float(i), float((i * 37) % 11));
        key.inSlope = float(i % 3) - 1.0f;
        key.outSlope = float(i % 4) - 1.5f;
        curve.AddKey(key);
    }
    return curve;
}

std::vector<float> SweepTimes()
{
    std::vector<float> times(kTimes);
    for (int i = 0; i < kTimes; ++i)
        times[i] = 7.0f * float(i) / float(kTimes);
    return times;
}

std::vector<float> RandomTimes()
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> distribution(-1.0f, 8.0f);
    std::vector<float> times(kTimes);
    for (float& t : times)
        t = distribution(random);
    return times;
}

void BM_CurveEvaluateCachedSweep(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    const std::vector<float> times = SweepTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK(BM_CurveEvaluateCachedSweep);

void BM_CurveEvaluateRandomTimes(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    const std::vector<float> times = RandomTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK(BM_CurveEvaluateRandomTimes);

void BM_CurveEvaluateWithoutCacheSweep(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    const std::vector<float> times = SweepTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.EvaluateWithoutCache(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK(BM_CurveEvaluateWithoutCacheSweep);

void BM_CurveEvaluateWithoutCacheRandomTimes(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    const std::vector<float> times = RandomTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.EvaluateWithoutCache(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK(BM_CurveEvaluateWithoutCacheRandomTimes);

void BM_Vector3CurveEvaluateCachedSweep(benchmark::State& state)
{
    AnimationCurveVec3 curve;
    for (int i = 0; i < 8; ++i)
        curve.AddKey(KeyframeTpl<Vector3f>(float(i), Vector3f(float(i), float(i % 3), float(-i))));
    const std::vector<float> times = SweepTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK(BM_Vector3CurveEvaluateCachedSweep);
} // namespace
