// MinMaxCurve evaluation through the two-segment cubic against the AnimationCurve path, four
// particles at a time, and the emission counting of one step; nanoseconds per call.
#include <benchmark/benchmark.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/particles/EmissionModule.h"
#include "engine/particles/MinMaxCurve.h"

namespace
{
// Three keys: the optimized form qualifies; with a fourth key in the middle it does not.
void MakeCurve(MinMaxCurve& curve, bool optimized)
{
    curve.Reset(kMinMaxCurveTwoCurves, 2.0f);
    for (AnimationCurve* keys : {&curve.GetWritableMaxCurve(), &curve.GetWritableMinCurve()})
    {
        *keys = AnimationCurve(kMemParticles);
        keys->AddKey(Keyframe(0.0f, 0.0f));
        keys->AddKey(Keyframe(0.4f, 1.0f));
        if (!optimized)
            keys->AddKey(Keyframe(0.7f, 0.5f));
        keys->AddKey(Keyframe(1.0f, 0.2f));
    }
    curve.UpdateOptimizedCurves();
}

void EvaluateCurveFour(benchmark::State& state, bool optimized)
{
    MinMaxCurve curve(kMemParticles);
    MakeCurve(curve, optimized);
    if (curve.IsOptimized() != optimized)
        state.SkipWithError("unexpected curve form");
    float t[4] = {0.1f, 0.35f, 0.6f, 0.95f};
    const float r[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    float out[4];
    for (auto _ : state)
    {
        curve.EvaluateFour(t, r, out);
        benchmark::DoNotOptimize(out);
        for (float& v : t)
            v = v >= 0.99f ? 0.0f : v + 0.013f;
    }
    state.SetItemsProcessed(state.iterations() * 4);
}

void BM_MinMaxCurveTwoSegmentCubic(benchmark::State& state) { EvaluateCurveFour(state, true); }
void BM_MinMaxCurveAnimationCurve(benchmark::State& state) { EvaluateCurveFour(state, false); }

void BM_EmissionRateAndBursts(benchmark::State& state)
{
    ParticleSystemEmissionData data(kMemParticles);
    data.ResetToDefaults();
    data.rateOverTime.Reset(kMinMaxCurveCurve, 50.0f);
    data.m_BurstCount = 4;
    for (int i = 0; i < 4; ++i)
    {
        data.bursts[i].time = float(i);
        data.bursts[i].cycleCount = 0;
        data.bursts[i].repeatInterval = 0.5f;
        data.bursts[i].probability = 0.7f;
    }
    EmissionState emission;
    emission.Reset(42);
    float t = 0.0f;
    int64_t total = 0;
    for (auto _ : state)
    {
        const float next = t + 1.0f / 60.0f;
        uint64_t rate = 0;
        total += EmissionModule::ComputeRateAndBurstCount(emission, rate, data, t, next >= 5.0f ? next - 5.0f : next, 5.0f);
        t = next >= 5.0f ? next - 5.0f : next;
    }
    benchmark::DoNotOptimize(total);
}

void BM_EmissionDistance(benchmark::State& state)
{
    ParticleSystemEmissionData data(kMemParticles);
    data.ResetToDefaults();
    data.rateOverDistance.Reset(kMinMaxCurveScalar, 3.0f);
    EmissionState emission;
    emission.Reset(7);
    uint64_t total = 0;
    for (auto _ : state)
        total += EmissionModule::ComputeDistanceCount(emission, data, Vector3f(1.0f, 2.0f, 0.5f), 1.0f, 1.0f / 60.0f, 5.0f);
    benchmark::DoNotOptimize(total);
}
} // namespace

BENCHMARK(BM_MinMaxCurveTwoSegmentCubic);
BENCHMARK(BM_MinMaxCurveAnimationCurve);
BENCHMARK(BM_EmissionRateAndBursts);
BENCHMARK(BM_EmissionDistance);

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
