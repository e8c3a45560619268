// Scene culling: the culling kernel over 100,000 nodes with 6 planes in each layer-distance mode
// (nanoseconds per node), and a camera's CullScene plus its render-node queue over 1,000, 2,000 and
// 10,000 sprite-kind renderers with 0, 1 and 3 job workers (microseconds per cull).
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/loops/SceneCullingKernels.h"

namespace
{
class BenchSpriteRenderer : public BaseRenderer
{
public:
    BenchSpriteRenderer() : BaseRenderer(kRendererSprite) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        InitRenderNode(*this, queue.nodes[context.nodeIndex], context.lodFade);
        return context.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

// Grids of 40 × 40 in front of a camera at the origin looking along +z, inside its frustum; the
// even layers' spherical distance of 45 culls the farther part of those.
struct BenchScene
{
    std::vector<std::unique_ptr<BenchSpriteRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;

    explicit BenchScene(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<BenchSpriteRenderer>());
            SceneNode node;
            node.renderer = renderers.back().get();
            node.layer = uint32_t(i % 4);
            node.flags = 1u << kSceneNodeCastShadowsShift;
            nodes.push_back(node);
            bounds.emplace_back(Vector3f(float(i % 40 - 20) * 0.5f, float((i / 40) % 40 - 20) * 0.5f, 20.0f + float(i % 37)),
                                Vector3f(0.5f, 0.5f, 0.5f));
        }
    }
};

void SetCameraPlanes(SceneCullingParameters& parameters)
{
    const float s = 0.70710678f;
    parameters.planes[0] = Plane(Vector3f(s, 0, s), 0);
    parameters.planes[1] = Plane(Vector3f(-s, 0, s), 0);
    parameters.planes[2] = Plane(Vector3f(0, s, s), 0);
    parameters.planes[3] = Plane(Vector3f(0, -s, s), 0);
    parameters.planes[4] = Plane(Vector3f(0, 0, 1), -0.3f);
    parameters.planes[5] = Plane(Vector3f(0, 0, -1), 1000.0f);
    parameters.planeCount = 6;
    for (int i = 0; i < 32; ++i)
        parameters.layerCullDistances[i] = i % 2 == 0 ? 45.0f : 0.0f;
}

void BM_SceneCullingKernel(benchmark::State& state)
{
    constexpr int kNodes = 100000;
    BenchScene scene(kNodes);
    SceneCullingParameters parameters;
    SetCameraPlanes(parameters);
    parameters.layerDistanceMode = int32_t(state.range(0));
    std::vector<int32_t> indices(kNodes);
    for (auto _ : state)
    {
        IndexList out{indices.data(), 0};
        CullSceneNodesByPlanes(out, parameters, nullptr, scene.nodes.data(), scene.bounds.data(), 0, kNodes);
        benchmark::DoNotOptimize(out.count);
    }
    state.counters["ns_per_node"] = benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneCullingKernel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CullSceneAndNodeQueue(benchmark::State& state)
{
    StopJobQueueWorkers();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(1)));
    BenchScene scene(int(state.range(0)));
    for (auto _ : state)
    {
        CullResults results;
        SceneCullingParameters& parameters = results.sceneCullingParameters;
        SetCameraPlanes(parameters);
        parameters.layerDistanceMode = kLayerDistanceSpherical;
        parameters.renderers[kCullListSceneIntermediate] = SceneNodeListView{scene.nodes.data(), scene.bounds.data(), int32_t(scene.nodes.size())};
        CullScene(results);
        RenderNodeQueue queue;
        PrepareCameraRenderNodeQueue(results, kRenderNodeQueueProjectors, queue);
        benchmark::DoNotOptimize(queue.nodes.data());
        state.counters["visible"] = double(queue.nodes.size());
    }
    state.counters["workers"] = GetJobQueueWorkerCount();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_CullSceneAndNodeQueue)->ArgsProduct({{1000, 2000, 10000}, {0, 1, 3}})->Unit(benchmark::kMicrosecond);
} // namespace
