// The draw batcher of one draw job on the null device: 1,000 sprite nodes whose per-object
// built-ins (lightmap scale-offsets, probe occlusion, LOD fade) are equal, so they join one batch,
// against the same nodes with a different occlusion each, which flushes before every draw.
// Items: nodes (the per-object state set-up, Add and the flushes).
#include <benchmark/benchmark.h>
#include "bench/render/RenderBenchStart.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
constexpr uint32_t kNodes = 1000;

void DrawNothing(const RenderNodeQueue&, uint32_t, uint32_t, int) {}
void DrawNothingList(const RenderNodeQueue&, const uint32_t*, uint32_t, uint32_t) {}

struct BenchScene
{
    Shader* shader = nullptr;
    SharedMaterialData* material = nullptr;
    RenderNodeQueue queue;
};

BenchScene& GetScene()
{
    static BenchScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    StartRenderBenchEngine(nullptr);
    s_Scene = new BenchScene();
    s_Scene->shader = MakeBenchShader("Bench/Batched", {nullptr});
    SetErrorShader(s_Scene->shader);
    s_Scene->material = Material::CreateMaterial(s_Scene->shader, 0)->AcquireSharedMaterialData();
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        RenderNode& node = s_Scene->queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kRendererSprite;
        node.callbackKind[0] = kSpriteNodeListCallbackKind;
        node.drawCallback = DrawNothing;
        node.drawBatchCallback = reinterpret_cast<RenderNodeDrawCallback>(reinterpret_cast<void (*)()>(DrawNothingList));
    }
    return *s_Scene;
}

void RunBatcher(benchmark::State& state, bool changeEveryNode)
{
    BenchScene& scene = GetScene();
    ShaderPassContext context;
    const DrawJobState job{GetGfxDevice(), &context};
    ShaderLabPass& pass = *scene.shader->GetShaderLabShader()->subShaders[0]->passes[0];
    for (auto _ : state)
    {
        DrawBatcher batcher(job, scene.queue, true, false, false);
        PerObjectState perObject(batcher);
        LODFadeTracker fade;
        fade.Init(batcher);
        batcher.SetupPass(context, *scene.material, scene.shader, pass, 0, kNodeDrawAllowsBatching, false, false, 0, nullptr);
        for (uint32_t i = 0; i < kNodes; ++i)
        {
            const RenderNode& node = scene.queue.nodes[i];
            perObject.SetLightmapScaleOffsets(node);
            perObject.SetProbeOcclusion(Vector4f(changeEveryNode ? float(i & 1) : 1.0f, 1.0f, 1.0f, 1.0f));
            fade.Set(node.lodFade);
            batcher.Add(i, 0);
        }
        batcher.Finish();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kNodes));
}

void BM_DrawBatcherOneBatch(benchmark::State& state)
{
    RunBatcher(state, false);
}
BENCHMARK(BM_DrawBatcherOneBatch);

void BM_DrawBatcherStateChangePerNode(benchmark::State& state)
{
    RunBatcher(state, true);
}
BENCHMARK(BM_DrawBatcherStateChangePerNode);
} // namespace

BENCHMARK_MAIN();
