// The mip streaming job over 2,000 textures (128 to 2048 texels on a side, mixed priorities),
// 5,000 renderers of four references each and 2 cameras, under a budget of half the full-detail
// memory: one slice of 512 renderers (the default per frame) and all renderers in one slice.
// Counter: milliseconds per job.
#include <benchmark/benchmark.h>
#include <chrono>
#include "engine/textures/TextureStreaming.h"

namespace
{
constexpr int kTextures = 2000;
constexpr int kRenderers = 5000;
constexpr int kReferencesPerRenderer = 4;

void BM_TextureStreamingJob(benchmark::State& state)
{
    TextureStreamingTable* table = TextureStreamingTable::Create();
    int64_t full = 0;
    for (int i = 0; i < kTextures; ++i)
    {
        const int size = 128 << (i % 5);
        const int32_t index = table->AddTexture(size, size, 4, 255, (i % 3) - 1, 2);
        full += table->GetTextures()[size_t(index)].sizes[0];
    }
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int r = 0; r < kRenderers; ++r)
    {
        const int32_t index = table->AddRenderer();
        TextureStreamingRenderer& renderer = table->GetRenderers()[size_t(index)];
        renderer.bounds = AABB(Vector3f(float(next() % 400) - 200.0f, 0.0f, float(next() % 400) - 200.0f), Vector3f(1, 1, 1));
        renderer.countWord |= 1u << 31;
        TextureStreamingReference references[kReferencesPerRenderer];
        for (TextureStreamingReference& reference : references)
            reference = {int32_t(next() % kTextures), 1.0f + float(next() % 8)};
        table->SetRendererTextures(index, kReferencesPerRenderer, references);
    }
    table->RefreshValidTextureFlags();

    TextureStreamingResultTable* results = TextureStreamingResultTable::Create();
    results->defaultMip = 2;
    results->minimumMip = 0;
    results->SetItemsPerJob(int32_t(state.range(0)));
    results->Resize(kTextures, kRenderers);
    results->actions.resize_initialized(1024, -1);

    TextureStreamingManager::JobData job;
    job.budget = full / 2;
    job.maximumReduction = 2;
    TextureStreamingCamera cameras[2];
    cameras[0].pixelHeight = 1080;
    cameras[1].position = Vector3f(50, 10, 50);
    cameras[1].pixelHeight = 720;
    job.cameras.push_back(cameras[0]);
    job.cameras.push_back(cameras[1]);
    job.results = results;

    double totalMs = 0.0;
    int slice = 0;
    for (auto _ : state)
    {
        table->AddReference(); // the job releases the table it ran on
        job.table = table;
        job.slice = slice;
        slice = (slice + 1) % results->jobCount;
        const auto start = std::chrono::steady_clock::now();
        TextureStreamingManager::RunJob(&job);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(results->actionCount);
    }
    state.counters["ms_per_job"] = totalMs / double(state.iterations());
    results->Release();
    table->Release();
}
BENCHMARK(BM_TextureStreamingJob)->Arg(512)->Arg(kRenderers)->Unit(benchmark::kMillisecond);
}
