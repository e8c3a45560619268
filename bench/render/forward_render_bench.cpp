// One orthographic camera's Cull and Render through the forward path on the null device: 1,000
// sprite-like transparent renderers, 50 opaque meshes and 20 transparent lines, each with a
// material of a one-pass "FORWARDBASE" shader, the way the render manager runs each camera every
// frame. Argument: main job-queue workers (0 runs the jobs on the calling thread). Counter:
// microseconds per Cull + Render.
#include <benchmark/benchmark.h>
#include <chrono>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
void NoDraw(const RenderNodeQueue&, uint32_t, uint32_t, int) {}

class BenchRenderer : public BaseRenderer
{
public:
    BenchRenderer(RendererType kind, InstanceID material) : BaseRenderer(kind), m_Material(material) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        RenderNode& node = queue.nodes[context.nodeIndex];
        InitRenderNode(*this, node, context.lodFade);
        FillRenderNodeMaterialList(*this, *context.allocator, node);
        node.drawCallback = NoDraw;
        return context.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }

private:
    InstanceID m_Material;
};

void AddRenderers(SceneNodeList& list, RendererType kind, InstanceID material, int count, float spread)
{
    for (int i = 0; i < count; ++i)
    {
        SceneNode node;
        node.sceneMask = ~0ull;
        node.renderer = REDER_NEW(BenchRenderer, kMemRenderer)(kind, material);
        list.nodes.push_back(node);
        list.bounds.push_back(AABB(Vector3f(float(i % 9) * spread - 4.0f, float(i % 17) * spread - 8.0f, 1.0f + float(i % 13)),
                                   Vector3f(0.5f, 0.5f, 0.5f)));
    }
}

Camera* SetUpForwardBench()
{
    static Camera* s_Camera = nullptr;
    if (s_Camera != nullptr)
        return s_Camera;
    StartRenderBenchEngine([] { Camera::RegisterClass("Core"); });
    InstallFixedScreen(1125, 2436);
    GameObject* gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
    s_Camera = gameObject->QueryComponent<Camera>();
    s_Camera->SetClearFlags(2);
    s_Camera->SetOrthographic(true);
    s_Camera->SetOrthographicSize(10.0f);

    Material* opaque = Material::CreateMaterial(MakeBenchShader("Bench/Opaque", {"FORWARDBASE"}, "Geometry"), 0);
    Material* transparent = Material::CreateMaterial(MakeBenchShader("Bench/Transparent", {"FORWARDBASE"}, "Transparent"), 0);
    SceneNodeList& list = GetSceneIntermediateRenderers();
    AddRenderers(list, kRendererSprite, transparent->GetInstanceID(), 1000, 1.0f);
    AddRenderers(list, kRendererMesh, opaque->GetInstanceID(), 50, 1.0f);
    AddRenderers(list, kRendererLine, transparent->GetInstanceID(), 20, 1.0f);
    return s_Camera;
}

void BM_ForwardCullAndRender(benchmark::State& state)
{
    Camera& camera = *SetUpForwardBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    ShaderPassContext context;
    double seconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        {
            CullResults results;
            camera.Cull(results, 0);
            camera.Render(results, context, kRenderFlagSetRenderTarget, Camera::DefaultPerformRenderFunction(), nullptr);
        }
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["us_per_frame"] = seconds * 1e6 / double(state.iterations());
    state.counters["workers"] = GetJobQueueWorkerCount();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_ForwardCullAndRender)->Arg(0)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
