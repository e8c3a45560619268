// One camera's Cull and Render over 1,000 small renderers (in the scene's intermediate list) in front of it on the null device, the
// way the render manager runs each camera every frame. Argument: main job-queue workers (0 runs
// the culling ranges on the calling thread). Counter: microseconds per Cull + Render.
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
constexpr int kRendererCount = 1000;

class SmallRenderer : public BaseRenderer
{
public:
    SmallRenderer() : BaseRenderer(kRendererMesh) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        InitRenderNode(*this, queue.nodes[context.nodeIndex], context.lodFade);
        return context.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

Camera* SetUpCameraBench()
{
    static Camera* s_Camera = nullptr;
    if (s_Camera != nullptr)
        return s_Camera;
    StartRenderBenchEngine([] {
        Camera::RegisterClass("Core");
    });
    InstallFixedScreen(1125, 2436);

    GameObject* gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
    s_Camera = gameObject->QueryComponent<Camera>();
    s_Camera->SetClearFlags(2);
    // A grid of small boxes in front of the camera, a fifth of them beyond its far plane.
    SceneNodeList& list = GetSceneIntermediateRenderers();
    for (int i = 0; i < kRendererCount; ++i)
    {
        SceneNode node;
        node.sceneMask = ~0ull;
        node.renderer = REDER_NEW(SmallRenderer, kMemRenderer)();
        list.nodes.push_back(node);
        float z = i % 5 == 0 ? 2000.0f : 5.0f + float(i % 50);
        list.bounds.push_back(AABB(Vector3f(float(i % 7) - 3.0f, float(i % 11) - 5.0f, z), Vector3f(0.5f, 0.5f, 0.5f)));
    }
    return s_Camera;
}

void BM_CameraCullAndRender(benchmark::State& state)
{
    Camera& camera = *SetUpCameraBench();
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
            ClearCameraIntermediateRenderers(camera.GetInstanceID());
        }
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["us_per_camera"] = seconds * 1e6 / double(state.iterations());
    state.counters["workers"] = GetJobQueueWorkerCount();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_CameraCullAndRender)->Arg(0)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
