// A 32 x 32 x 32 light-probe proxy volume refreshed every update (the scene's probes sampled in jobs
// of 64 cells, two coefficient textures uploaded to the null device), and the visibility pass of 1,000 lens flares
// for one camera (jobs of ten). Argument: main job-queue workers.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/flares/FlareLayer.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
void StartFlareBench()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    StartRenderBenchEngine([] {
        Texture::RegisterClass("Textures");
        LayeredTexture::RegisterClass("Textures");
        Texture3D::RegisterClass("Textures");
        Camera::RegisterClass("Core");
        FlareLayer::RegisterClass("Core");
        LightmapSettings::RegisterClass("Core");
        LightProbes::RegisterClass("Core");
    });
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererID = 16;
    caps.has3DTexture = true;
    caps.npot = 2;
    caps.maxTextureSize = 4096;
    caps.formatCaps[52] = ~0u;
    InstallFixedScreen(1125, 2436);
    LightProbeProxyVolumeManager::Create();
    FlareManager::Create();
}

// The scene's probes: one 60-unit cell around the volume, each probe lit differently.
LightmapSettings* MakeProbeScene()
{
    LightProbeTetrahedralization cells;
    const Vector3f corner(-10.0f, -10.0f, -10.0f);
    cells.positions = {corner + Vector3f(60, 0, 0), corner + Vector3f(0, 60, 0), corner + Vector3f(0, 0, 60), corner};
    cells.hullRays.resize_initialized(4, Vector3f(0, 0, 0));
    Tetrahedron& cell = cells.tetrahedra.emplace_back();
    cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = 3;
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f / 60.0f;
    LightProbes::Coefficients baked(kMemTempAlloc);
    for (int i = 0; i < 4; ++i)
    {
        SphericalHarmonicsL2& sh = baked.emplace_back();
        sh.AddAmbient(ColorRGBAf(0.25f * float(i), 0.2f, 0.3f, 1.0f));
        sh.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    }
    LightProbes* probes = NewObject<LightProbes>();
    probes->SetData(cells, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    probes->SetBakedCoefficients(baked);
    LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
    settings->ResetToDefaults();
    settings->SetLightProbes(probes);
    SetGameManagerByIndex(kManagerLightmapSettings, settings);
    return settings;
}

void BM_ProxyVolumeRefresh32(benchmark::State& state)
{
    StartFlareBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    LightmapSettings* settings = MakeProbeScene();
    GameObject* gameObject = CreateGameObject("Volume", {"Transform"});
    auto volume = std::make_unique<LightProbeProxyVolume>(*gameObject);
    volume->resolutionMode = 1;
    volume->refreshMode = 1;
    volume->customResolution[0] = volume->customResolution[1] = volume->customResolution[2] = 32;
    for (auto _ : state)
        GetLightProbeProxyVolumeManager()->Update();
    state.counters["cells_per_second"] = benchmark::Counter(32.0 * 32.0 * 32.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    volume.reset();
    DestroyObjectHighLevel(gameObject);
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    DestroyObject(settings->GetLightProbes());
    DestroyObject(settings);
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_ProxyVolumeRefresh32)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FlareVisibility1000(benchmark::State& state)
{
    StartFlareBench();
    InitializeJobQueuesWithWorkers(int(state.range(0)));
    GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera", "FlareLayer"});
    SetCurrentCamera(cameraObject->QueryComponent<Camera>());
    std::vector<GameObject*> sources;
    FlareManager& manager = *GetFlareManager();
    for (int i = 0; i < 1000; ++i)
    {
        GameObject* source = CreateGameObject("Flare", {"Transform"});
        source->GetTransform()->SetPosition(Vector3f(float(i % 20) - 10.0f, float(i / 20 % 20) - 10.0f, 5.0f + float(i % 50)));
        sources.push_back(source);
        const int32_t handle = manager.AddFlare(0);
        manager.UpdateFlare(handle, 1, source->GetTransform(), false, ColorRGBAf(1, 1, 1, 1), 1, 0, 1.0f, 3.0f);
    }
    for (auto _ : state)
        manager.UpdateVisibility(0.016f);
    for (size_t i = 0; i < sources.size(); ++i)
    {
        manager.RemoveFlare(int32_t(i));
        DestroyObjectHighLevel(sources[i]);
    }
    SetCurrentCamera(nullptr);
    DestroyObjectHighLevel(cameraObject);
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_FlareVisibility1000)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
