// EvaluateClip per curve for the streamed, dense and constant parts, against AnimationCurve
// evaluation of the same curves, over a forward sweep of times (playback).
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/animation/runtime/Clip.h"
#include "engine/core/curves/AnimationCurve.h"

namespace
{
constexpr int kCurves = 64;
constexpr int kKeys = 8;
constexpr int kTimes = 256;

std::vector<AnimationCurve> MakeCurves()
{
    std::vector<AnimationCurve> curves(kCurves);
    for (int c = 0; c < kCurves; ++c)
        for (int k = 0; k < kKeys; ++k)
        {
            Keyframe key(float(k), float((k * 37 + c) % 11));
            key.inSlope = float((k + c) % 3) - 1.0f;
            key.outSlope = float((k * c) % 4) - 1.5f;
            curves[size_t(c)].AddKey(key);
        }
    return curves;
}

float TimeOf(int i)
{
    return float(kKeys - 1) * float(i % kTimes) / float(kTimes);
}

void BM_EvaluateClipStreamed(benchmark::State& state)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    std::vector<AnimationCurve> curves = MakeCurves();
    std::vector<const AnimationCurve*> pointers;
    for (const AnimationCurve& curve : curves)
        pointers.push_back(&curve);
    dynamic_array<uint32_t> words(kMemTempAlloc);
    BuildStreamedClipWords(pointers.data(), kCurves, words);
    Clip* clip = CreateEmptyClip(allocator);
    SetStreamedClip(*clip, words, kCurves, allocator);
    ClipMemory* memory = CreateClipMemory(*clip, allocator);
    ClipOutput* output = CreateClipOutput(*clip, allocator);
    int i = 0;
    for (auto _ : state)
    {
        EvaluateClip(*clip, TimeOf(i++), *memory, *output);
        benchmark::DoNotOptimize(output->m_Values[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_EvaluateClipStreamed);

void BM_EvaluateClipDense(benchmark::State& state)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    std::vector<AnimationCurve> curves = MakeCurves();
    Clip* clip = CreateEmptyClip(allocator);
    const int frames = (kKeys - 1) * 30 + 1;
    float* samples = allocator.ConstructArray<float>(uint32_t(frames * kCurves));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < kCurves; ++c)
            samples[f * kCurves + c] = curves[size_t(c)].Evaluate(float(f) / 30.0f);
    clip->m_DenseClip = DenseClip{frames, uint32_t(kCurves), 30.0f, 0.0f, uint32_t(frames * kCurves), {}};
    clip->m_DenseClip.m_SampleArray = samples;
    ClipMemory* memory = CreateClipMemory(*clip, allocator);
    ClipOutput* output = CreateClipOutput(*clip, allocator);
    int i = 0;
    for (auto _ : state)
    {
        EvaluateClip(*clip, TimeOf(i++), *memory, *output);
        benchmark::DoNotOptimize(output->m_Values[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_EvaluateClipDense);

void BM_EvaluateClipConstant(benchmark::State& state)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    Clip* clip = CreateEmptyClip(allocator);
    float* values = allocator.ConstructArray<float>(kCurves);
    clip->m_ConstantClip.curveCount = kCurves;
    clip->m_ConstantClip.data = values;
    ClipMemory* memory = CreateClipMemory(*clip, allocator);
    ClipOutput* output = CreateClipOutput(*clip, allocator);
    int i = 0;
    for (auto _ : state)
    {
        EvaluateClip(*clip, TimeOf(i++), *memory, *output);
        benchmark::DoNotOptimize(output->m_Values[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_EvaluateClipConstant);

void BM_AnimationCurveEvaluate(benchmark::State& state)
{
    std::vector<AnimationCurve> curves = MakeCurves();
    std::vector<float> values(kCurves);
    int i = 0;
    for (auto _ : state)
    {
        const float time = TimeOf(i++);
        for (int c = 0; c < kCurves; ++c)
            values[size_t(c)] = curves[size_t(c)].Evaluate(time);
        benchmark::DoNotOptimize(values[0]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_AnimationCurveEvaluate);
} // namespace
