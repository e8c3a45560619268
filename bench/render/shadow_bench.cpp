// A four-cascade directional shadow over 2,000 casters: preparation (job included), then the
// split walk with each split's caster keys collected and sorted, on a sink that draws nothing.
// Argument: main job-queue workers.
#include <vector>
#include <benchmark/benchmark.h>
#include "bench/render/ShadowBenchScene.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/shadows/ShadowCasterDrawing.h"
#include "engine/render/shadows/ShadowMapRendering.h"

namespace
{
struct NullSink : ShadowMapRenderSink
{
    const ShadowMapJobHeader* header = nullptr;
    Matrix4x4f worldToClip;
    std::vector<ShadowCasterSortEntry> entries;
    size_t drawn = 0;

    void Activate(int) override {}
    void Clear() override {}
    void FireLightEvent(ShadowLightEvent, uint32_t) override {}
    void SetProjection(const Matrix4x4f&) override {}
    void SetView(const Matrix4x4f&) override {}
    void SetViewport(const ShadowRect&) override {}
    void SetScissor(const ShadowRect*) override {}
    bool GetInvertBackFaces() const override { return false; }
    void SetInvertBackFaces(bool) override {}
    void SetBuiltinVector(const char*, const Vector4f&) override {}
    void OpenBillboardScope() override {}
    void SetBillboardView(const Matrix4x4f&, bool, const Vector3f&) override {}
    void CloseBillboardScope() override {}
    void RefreshClipPlanes() override {}
    void RunChunks(int split, int) override
    {
        entries.clear();
        auto addRange = [&](const ShadowCasterRange& range) {
            for (int32_t draw = range.firstDraw; draw < range.endDraw; ++draw)
            {
                ShadowCasterKeyInput in;
                in.shaderStateHash = uint32_t(draw % 7);
                in.boundsCentre = header->casterBoxes[size_t(range.casterIndex)].GetCenter();
                entries.push_back({ShadowCasterSortKey(in, worldToClip), uint32_t(range.casterIndex), uint32_t(draw)});
            }
        };
        CollectShadowCasterEntries(split, header->casterRanges.data(), header->casterSplitMasks.data(), int(header->casterRanges.size()), addRange);
        SortShadowCasterEntries(entries);
        drawn += entries.size();
    }
};

void BM_ShadowMap4Cascades2000Casters(benchmark::State& state)
{
    InitializeEngineRuntime();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));

    ShadowBenchScene scene;
    ShadowMapRequest& request = scene.request;
    for (int i = 0; i < ShadowBenchScene::kCasterCount; ++i)
        request.casterBoxes.push_back(ShadowBenchScene::CasterBox(i));

    NullSink sink;
    sink.worldToClip = scene.cull.worldToClip;
    for (auto _ : state)
    {
        ShadowMapJobHeader* header = PrepareShadowMaps(request);
        sink.header = header;
        RenderShadowMap(*header, ShadowRenderCaps{}, sink);
        header->Release();
    }
    benchmark::DoNotOptimize(sink.drawn);
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_ShadowMap4Cascades2000Casters)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
}  // namespace
