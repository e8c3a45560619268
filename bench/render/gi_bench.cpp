// The real-time GI runtime's per-frame update on the main thread: 32 systems of 64 x 64 texels in
// one 512 x 512 atlas, 8 point lights, the kit solving on its own threads. "Steady" changes
// nothing between frames; "MovingLight" moves one light every frame, so every system is solved
// again and the atlas uploaded. Each frame first waits for the kit's previous pass (not timed).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include "bench/render/RenderBenchStart.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/gi/EnlightenRuntimeManager.h"
#include "engine/render/gi/GIFiles.h"
#include "engine/render/gi/GIKitModule.h"
#include "engine/render/gi/HLRTManager.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/textures/Texture2D.h"
#include "platform/linux/enlighten/EnlightenWriter.h"
#include "platform/linux/paths/HostPaths.h"

namespace
{
constexpr int kSystems = 32;
constexpr int kSystemSize = 64;

void RegisterGIBenchClasses()
{
    Texture::RegisterClass("Textures");
    Texture2D::RegisterClass("Textures");
    LightmapSettings::RegisterClass("Core");
    RenderSettings::RegisterClass("Core");
}

Hash128 BenchHash(uint8_t kind, uint8_t index)
{
    Hash128 hash;
    hash.bytes[0] = kind;
    hash.bytes[1] = index;
    hash.bytes[15] = 0x77;
    return hash;
}

void WriteFile(const std::string& folder, const Hash128& hash, const char* extension, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/" + GetGIFileRelativePath(hash, extension).c_str();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

struct GIBenchScene
{
    std::string root;
    EnlightenRuntimeManager* manager = nullptr;
    std::vector<LightData*> lights;
};

GIBenchScene& SetUpScene()
{
    static GIBenchScene scene;
    if (scene.manager != nullptr)
        return scene;
    StartRenderBenchEngine(&RegisterGIBenchClasses);
    GetGraphicsCaps().maxTextureSize = 4096;
    InstallGIKit();
    ChooseGIOutputFormats();
    char pattern[] = "/tmp/reder-gi-bench-XXXXXX";
    scene.root = mkdtemp(pattern);
    const std::string data = scene.root + "/Data", folder = data + "/GI/Bench";
    SetHostDataPath(data.c_str());

    LightmapSettings* lightmaps = NewObject<LightmapSettings>(kMemGI);
    lightmaps->ResetToDefaults();
    SetGameManagerByIndex(kManagerLightmapSettings, lightmaps);
    RenderSettings* render = NewObject<RenderSettings>(kMemGI);
    render->ResetToDefaults();
    render->m_AmbientMode = kAmbientFlat;
    render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    SetGameManagerByIndex(kManagerRenderSettings, render);

    EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 512;
    atlas.atlasHash = BenchHash(9, 0);
    mapping.m_SystemAtlases.push_back(atlas);
    for (int i = 0; i < kSystems; ++i)
    {
        const Hash128 input = BenchHash(1, uint8_t(i)), radiosity = BenchHash(2, uint8_t(i));
        Geo::GeoGuid guid;
        std::memcpy(&guid, input.bytes, sizeof(guid));
        WriteFile(folder, radiosity, "iws.neo", Enlighten::WriteInputWorkspaceFile(guid, kSystemSize, kSystemSize, {}));
        WriteFile(folder, radiosity, "vis", Enlighten::WriteVisibilityFile({1, 2, 3, 4}));
        WriteFile(folder, radiosity, "rsc.neo", Enlighten::WriteRadSystemCoreFile(guid, kSystemSize, kSystemSize));
        WriteFile(folder, radiosity, "rgb",
            Enlighten::WriteRGBXTextureFile(kSystemSize, kSystemSize, std::vector<uint8_t>(kSystemSize * kSystemSize * 4, 128)));
        WriteFile(folder, radiosity, "ecm", Enlighten::WriteTexelBufferFile(1, 1, {0, 0, 0, 0}));
        WriteFile(folder, radiosity, "caw", Enlighten::WriteClusterAlbedoWorkspaceMaterialFile());
        EnlightenSystemInformation system;
        system.inputSystemHash = input;
        system.radiositySystemHash = radiosity;
        system.atlasOffsetX = kSystemSize * (i % 8);
        system.atlasOffsetY = kSystemSize * (i / 8);
        mapping.m_Systems.push_back(system);
    }
    for (int i = 0; i < 8; ++i)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->localToWorld.SetTranslate(Vector3f(float(i) * 4.0f, 2.0f, 0.0f));
        GetLightManager()->AddLight(light);
        light->Release();
        scene.lights.push_back(light);
    }
    scene.manager = new EnlightenRuntimeManager(HostProcessorCount());
    scene.manager->StageSceneData(1, folder.c_str(), mapping);
    scene.manager->SyncSceneSystems(1, core::string(), mapping);
    return scene;
}

void RunUpdates(benchmark::State& state, bool moveLight)
{
    GIBenchScene& scene = SetUpScene();
    float x = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.manager->GetUpdateManager()->Flush();
        if (moveLight)
            scene.lights[0]->localToWorld.SetTranslate(Vector3f(x += 0.5f, 2.0f, 0.0f));
        state.ResumeTiming();
        scene.manager->Update();
    }
}

void BM_GIUpdateSteady(benchmark::State& state)
{
    RunUpdates(state, false);
}

void BM_GIUpdateMovingLight(benchmark::State& state)
{
    RunUpdates(state, true);
}
} // namespace

BENCHMARK(BM_GIUpdateSteady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GIUpdateMovingLight)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
