// A four-cascade directional shadow over 2,000 mesh casters drawn for real on the null device:
// preparation (job included), the pooled "Shadowmap" texture and, per cascade, the casters'
// keys sorted and submitted with their shadow-caster pass through the draw batcher.
// Argument: main job-queue workers.
#include <benchmark/benchmark.h>
#include "bench/render/RenderBenchStart.h"
#include "bench/render/ShadowBenchScene.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/shadows/ShadowMapDevice.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"

namespace
{
void DrawNothing(const RenderNodeQueue&, uint32_t, uint32_t, int) {}

void BM_ShadowMapOnDevice4Cascades2000Casters(benchmark::State& state)
{
    static bool started = false;
    if (!started)
    {
        StartRenderBenchEngine([] {
            Texture::RegisterClass("Textures");
            RenderTexture::RegisterClass("Textures");
        });
        CreateRenderBufferManager();
        CreateGlobalShaderState();
        started = true;
    }
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    Shader* shader = MakeBenchShader("Bench/Caster", {"SHADOWCASTER"});
    SetErrorShader(shader);
    RenderNodeMaterial slot{Material::CreateMaterial(shader, 0)->AcquireSharedMaterialData(), -1};

    ShadowBenchScene scene;
    RenderNodeQueue casters;
    for (int i = 0; i < ShadowBenchScene::kCasterCount; ++i)
    {
        RenderNode& node = casters.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kRendererMesh | (1u << kRendererCastShadowsShift);
        node.worldBounds = ShadowBenchScene::CasterBox(i);
        node.materialCount = 1;
        node.materials = &slot;
        node.drawCallback = DrawNothing;
    }
    casters.preparedCount = uint32_t(casters.nodes.size());

    ShadowMapRequest& request = scene.request;
    request.casterNodes = &casters;
    ShaderPassContext context;
    ShadowRenderCaps caps;
    caps.rendererKind = GetGfxDevice()->GetRenderer();
    caps.deviceJobCount = GetGfxDevice()->GetRenderJobCount(ShadowBenchScene::kCasterCount);
    int64_t draws = 0;
    for (auto _ : state)
    {
        ShadowMapJobHeader* header = PrepareShadowMaps(request);
        RenderTexture* map = RenderShadowMapTexture(*header, caps, context, true);
        RenderTexture::SetBackBufferActive();
        if (map != nullptr)
            GetRenderBufferManager().GetTextures().Release(map);
        draws += GetGfxDevice()->GetFrameStats().shadowCasters;
        GetGfxDevice()->GetFrameStats().shadowCasters = 0;
        header->Release();
    }
    state.counters["casterDrawsPerFrame"] = double(draws) / double(std::max<int64_t>(state.iterations(), 1));
    casters.nodes.clear();
    slot.sharedData->Release();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_ShadowMapOnDevice4Cascades2000Casters)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
