// Light culling of 64 point lights against a camera, and shadow-caster culling of 10,000
// renderers for one point light, on job queues of 0, 1 and 3 workers.
#include <vector>
#include <benchmark/benchmark.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/player/PlayerStartup.h"
#include "engine/render/lighting/ShadowCasterCulling.h"
#include "engine/render/nodes/BaseRenderer.h"

namespace
{
const Plane kPlanes[6] = {Plane(Vector3f(1, 0, 0), 50), Plane(Vector3f(-1, 0, 0), 50), Plane(Vector3f(0, 1, 0), 50),
                          Plane(Vector3f(0, -1, 0), 50), Plane(Vector3f(0, 0, 1), -0.3f), Plane(Vector3f(0, 0, -1), 100)};

void BM_LightCulling64PointLights(benchmark::State& state)
{
    std::vector<LightData*> lights;
    for (int i = 0; i < 64; ++i)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 3.0f;
        light->localToWorld.SetTranslate(Vector3f(float(i % 8) * 15.0f - 60.0f, float(i / 8) * 15.0f - 60.0f, 20.0f));
        light->Precalculate();
        lights.push_back(light);
    }
    LightCullingView view;
    view.viewPlane = Plane(Vector3f(0, 0, 1), 0);
    LightCullingContext context;
    context.planes = kPlanes;
    context.planeCount = 6;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.3f, 100.0f);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    context.worldToClip[0] = projection;
    context.worldToClip[0] *= flip;
    InitializeEngineRuntime();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    for (auto _ : state)
    {
        ActiveLights active;
        CullLightsForCamera(lights, view, context, active);
        benchmark::DoNotOptimize(active.lights.data());
    }
    ShutdownJobQueues();
    for (LightData* light : lights)
        light->Release();
}
BENCHMARK(BM_LightCulling64PointLights)->Arg(0)->Arg(1)->Arg(3);

// Casters only need a renderer to be candidates.
class BenchCasterRenderer : public BaseRenderer
{
public:
    BenchCasterRenderer() : BaseRenderer(kRendererMesh) {}
    uint32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillContext& context) override { return context.nodeIndex; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

void BM_CasterCulling10000Renderers(benchmark::State& state)
{
    LightData* light = new LightData();
    light->type = kLightPoint;
    light->range = 30.0f;
    light->Precalculate();
    ActiveLights lights;
    lights.lights.push_back(ActiveLight());
    lights.lights[0].light = light;
    lights.lights[0].type = kLightPoint;
    lights.lights[0].castsShadows = true;
    lights.lights[0].boundingSphere = {Vector3f::zero, 30.0f};
    ShadowCullData data;
    data.shadowDistance = 100.0f;
    data.shadowRangeFar = 100.0f;
    std::copy(kPlanes, kPlanes + 6, data.shadowCullPlanes);
    InitializeEngineRuntime();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    std::vector<AABB> bounds;
    BenchCasterRenderer renderer;
    std::vector<SceneNode> nodes(10000);
    for (int i = 0; i < 10000; ++i)
    {
        bounds.push_back(AABB(Vector3f(float(i % 100) - 50.0f, float(i / 100) - 50.0f, 10.0f), Vector3f(0.5f, 0.5f, 0.5f)));
        nodes[size_t(i)].renderer = &renderer;
        nodes[size_t(i)].flags = 1u << kSceneNodeCastShadowsShift;
    }
    ShadowCasterScene scene;
    scene.lists[0] = {nodes.data(), bounds.data(), 10000};
    scene.wantBounds = true;
    std::vector<ShadowCasterCull> culls;
    for (auto _ : state)
    {
        CullShadowCasters(lights, data, scene, JobFence(), culls);
        SyncShadowCasterCulls(culls);
        benchmark::DoNotOptimize(culls.data());
    }
    ShutdownJobQueues();
}
BENCHMARK(BM_CasterCulling10000Renderers)->Arg(0)->Arg(1)->Arg(3);
} // namespace
