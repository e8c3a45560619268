// One camera's deferred shading loop on the null device: 2,000 opaque mesh entries over six
// materials of a shader with a "DEFERRED" and a "FORWARDBASE" pass, lit by a main directional
// light and three point lights (two drawn as marked icospheres, one as an icosahedron), into a
// 1920 x 1080 texture target: sort and routing jobs, the G-buffer through the draw batcher, the
// lights and the LDR final pass. Argument: main job-queue workers (0 runs the jobs on the
// calling thread). Counters: microseconds per Execute; from one untimed frame, the G-buffer's node
// draws, the device's draws and the entries sent forward (0: every entry takes the G-buffer).
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <deque>
#include <initializer_list>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/ForwardRenderLoop.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"
#include "engine/textures/testing/FixedScreen.h"
#include "tools/bundle/LightVolumeMeshes.h"

namespace
{
constexpr int kEntryCount = 2000;
constexpr int kMaterialCount = 6;

void DrawNothing(const RenderNodeQueue&, uint32_t, uint32_t, int) {}
// Only the untimed first frame counts: draws run in the device's jobs.
std::atomic<int64_t> s_Draws{0};
void CountDraw(const RenderNodeQueue&, uint32_t, uint32_t, int)
{
    s_Draws.fetch_add(1, std::memory_order_relaxed);
}
void SetDrawCallback(RenderNodeQueue& queue, RenderNodeDrawCallback callback)
{
    for (RenderNode& node : queue.nodes)
        node.drawCallback = callback;
}

InstanceID VolumeMesh(const VolumeMeshGeometry& geometry)
{
    Mesh* mesh = NewObject<Mesh>();
    mesh->SetPositions(geometry.positions.data(), geometry.positions.size());
    mesh->SetNormals(geometry.normals.data(), geometry.normals.size());
    mesh->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
    return mesh->GetInstanceID();
}

void AddLight(CullResults& results, LightType type, const Vector3f& position, float range, float screenHeight)
{
    LightData* light = new LightData();
    light->type = type;
    light->range = range;
    light->localToWorld.SetTranslate(position);
    ActiveLight& active = results.activeLights.lights.emplace_back();
    active.light = light;
    active.type = type;
    active.cullingMask = ~0u;
    active.position = position;
    active.range = range;
    active.screenRects[0].height = screenHeight;
}

struct DeferredBenchScene
{
    Camera* camera = nullptr;
    CullResults results;
    std::deque<RenderNodeMaterial> slots;
};

DeferredBenchScene& SetUpDeferredBench()
{
    static DeferredBenchScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    StartRenderBenchEngine([] {
        Camera::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        Texture::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
    });
    // As the player's device set-up does: the null device's caps then allow deferred shading,
    // and shaders keep their "DEFERRED" passes.
    GetGraphicsCaps().FinalizeCaps(kGfxRendererNull, 0);
    CreateRenderBufferManager();
    CreateGlobalShaderState();
    SetErrorShader(MakeBenchShader("Hidden/InternalErrorShader", {nullptr}));
    s_Scene = new DeferredBenchScene();
    DeferredBenchScene& scene = *s_Scene;

    // The deferred shading shader: light pass and final pass.
    GraphicsSettings* settings = NewObject<GraphicsSettings>();
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    BuiltinShaderSettings& deferred = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading);
    deferred.m_Mode = 1;
    deferred.m_Shader.m_InstanceID = MakeBenchShader("Hidden/Internal-DeferredShading", {nullptr, nullptr})->GetInstanceID();
    LightVolumeMeshes& meshes = LoadLightVolumeMeshes();
    meshes.icosphere = VolumeMesh(MakeEnclosingSphere(2));
    meshes.icosahedron = VolumeMesh(MakeEnclosingSphere(0));
    meshes.pyramid = VolumeMesh(MakeSpotPyramid());

    InstallFixedScreen(1920, 1080);
    RenderTexture* target = NewObject<RenderTexture>(kMemTexture);
    target->ResetToDefaults();
    target->AwakeAfterLoad(AwakeMode(0));
    target->SetWidth(1920);
    target->SetHeight(1080);
    GameObject* gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
    scene.camera = gameObject->QueryComponent<Camera>();
    scene.camera->SetClearFlags(2);
    scene.camera->SetTargetTexture(target);

    // Entries in front of the camera, the materials interleaved in runs of three so the sort has
    // work and batches break on material.
    Shader* shader = MakeBenchShader("Bench/Deferred", {"DEFERRED", "FORWARDBASE"});
    SharedMaterialData* materials[kMaterialCount];
    for (SharedMaterialData*& material : materials)
        material = Material::CreateMaterial(shader, 0)->AcquireSharedMaterialData();
    scene.results.sharedScene = REDER_NEW(SharedRendererScene, kMemTempJobAlloc)();
    scene.results.renderingPath = 1;
    scene.results.isValid = true;
    RenderNodeQueue& queue = scene.results.sharedScene->queue;
    queue.nodes.reserve(kEntryCount);
    for (int i = 0; i < kEntryCount; ++i)
    {
        const Vector3f position(float(i % 40) - 20.0f, float(i / 40 % 10) - 5.0f, 5.0f + float(i / 400) * 8.0f);
        RenderNode& node = queue.nodes.emplace_back();
        node.worldMatrix.SetTranslate(position);
        node.worldBounds = AABB(position, Vector3f(0.4f, 0.4f, 0.4f));
        node.rendererData.m_RendererFlags = uint32_t(kRendererMesh) | uint32_t(kRendererDefaultFlags);
        node.materials = &scene.slots.emplace_back(RenderNodeMaterial{materials[(i / 3) % kMaterialCount], -1});
        node.materialCount = 1;
    }
    queue.preparedCount = uint32_t(queue.nodes.size());

    ActiveLights& lights = scene.results.activeLights;
    lights.lights.reserve(4);
    AddLight(scene.results, kLightDirectional, Vector3f(0, 10, 0), 10.0f, 1.0f);
    lights.hasMainLight = true;
    AddLight(scene.results, kLightPoint, Vector3f(-8, 0, 15), 6.0f, 0.3f);
    AddLight(scene.results, kLightPoint, Vector3f(8, 0, 25), 6.0f, 0.3f);
    AddLight(scene.results, kLightPoint, Vector3f(0, 2, 40), 3.0f, 0.1f);
    return scene;
}

// One camera render's deferred part, as the camera runs it; seconds in Execute, -1 when the path
// did not run.
double DeferredFrame(DeferredBenchScene& scene, CameraRenderLoop& holder, dynamic_array<RenderObjectEntry>& forward)
{
    Camera& camera = *scene.camera;
    CameraStackRenderingStateScope stack(camera);
    RenderLoopContext& context = *CreateRenderLoopContext(&camera, scene.results.sharedScene, holder);
    context.SetupCameraState(camera);
    context.shadowMapCache = &camera.GetShadowMapCache();
    BuildRenderObjectLists(context);
    forward.clear();
    DeferredOutputs outputs;
    const auto start = std::chrono::steady_clock::now();
    const bool ran = DeferredRenderLoop::Execute(context, context.opaque, forward, scene.results, outputs);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReleaseRenderLoopContext(holder);
    return ran ? elapsed : -1.0;
}

void BM_DeferredExecute2000Entries4Lights(benchmark::State& state)
{
    DeferredBenchScene& scene = SetUpDeferredBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    CameraRenderLoop holder;
    dynamic_array<RenderObjectEntry> forward;
    RenderNodeQueue& queue = scene.results.sharedScene->queue;

    // A checking frame: every entry drawn into the G-buffer, and the light stage's volume, quad
    // and final-pass draws on the device.
    s_Draws = 0;
    SetDrawCallback(queue, CountDraw);
    const int32_t deviceDrawsBefore = GetGfxDevice()->GetFrameStats().drawCalls;
    if (DeferredFrame(scene, holder, forward) < 0.0)
        state.SkipWithError("the deferred path did not run");
    state.counters["gbuffer_draws"] = double(s_Draws.load());
    state.counters["device_draws"] = double(GetGfxDevice()->GetFrameStats().drawCalls - deviceDrawsBefore);
    state.counters["forward_entries"] = double(forward.size());
    SetDrawCallback(queue, DrawNothing);

    double seconds = 0.0;
    for (auto _ : state)
    {
        const double elapsed = DeferredFrame(scene, holder, forward);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["us_per_frame"] = seconds * 1e6 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["workers"] = GetJobQueueWorkerCount();
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_DeferredExecute2000Entries4Lights)->Arg(0)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
