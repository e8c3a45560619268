// A four-cascade directional shadow over 2,000 casters: preparation (job included), then the
// split walk with each split's caster keys collected and sorted, on a sink that draws nothing.
// Argument: main job-queue workers.
#include <vector>
#include <benchmark/benchmark.h>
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
        auto key = [&](int32_t node, int32_t draw) {
            ShadowCasterKeyInput in;
            in.shaderStateHash = uint32_t(draw % 7);
            in.boundsCentre = header->casterBoxes[size_t(node)].GetCenter();
            return ShadowCasterSortKey(in, worldToClip);
        };
        CollectShadowCasterEntries(split, header->casterRanges.data(), header->casterSplitMasks.data(), int(header->casterRanges.size()), key,
                                   entries);
        SortShadowCasterEntries(entries);
        drawn += entries.size();
    }
};

void BM_ShadowMap4Cascades2000Casters(benchmark::State& state)
{
    InitializeEngineRuntime();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));

    ShadowCullData cull;
    Matrix4x4f projection, inverseProjection;
    projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    Matrix4x4f::Invert(projection, inverseProjection);
    cull.cameraToWorld.SetTranslate(Vector3f(0, 2, 0));
    cull.clipToWorld = cull.cameraToWorld * inverseProjection;
    Matrix4x4f::Invert(cull.clipToWorld, cull.worldToClip);
    cull.viewportWidth = 1920.0f;
    cull.viewportHeight = 1080.0f;
    cull.cameraNear = 0.3f;
    cull.cameraFar = 1000.0f;
    LightData* light = new LightData();
    light->type = kLightDirectional;
    light->shadowType = 2;
    const Vector3f forward = Normalize(Vector3f(0.2f, -1.0f, -0.3f)), right = Normalize(Cross(Vector3f(0, 1, 0), forward));
    light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, 0), right, Cross(forward, right), forward);

    ShadowMapRequest request;
    request.cullData = &cull;
    request.light = light;
    request.shadowRangeStart = 0.3f;
    request.receiverBounds = MinMaxAABB(Vector3f(-60, -1, -120), Vector3f(60, 1, 0));
    request.receiverBoxes.push_back(AABB(Vector3f(0, 0, -60), Vector3f(60, 1, 60)));
    for (int i = 0; i < 2000; ++i)
        request.casterBoxes.push_back(AABB(Vector3f(float(i % 40) * 3.0f - 60.0f, 1.0f, -float(i / 40) * 2.4f), Vector3f(0.5f, 1, 0.5f)));

    NullSink sink;
    sink.worldToClip = cull.worldToClip;
    for (auto _ : state)
    {
        ShadowMapJobHeader* header = PrepareShadowMaps(request);
        sink.header = header;
        RenderShadowMap(*header, ShadowRenderCaps{}, sink);
        header->Release();
    }
    benchmark::DoNotOptimize(sink.drawn);
    light->Release();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_ShadowMap4Cascades2000Casters)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
}  // namespace
