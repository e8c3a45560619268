#include <gtest/gtest.h>
#include "engine/scripting/MonoManager.h"
#include "engine/render/camera/Camera.h"
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/render/gi/EnlightenRuntimeManager.h"
#include "engine/render/gi/GIKitModule.h"
#include "engine/render/gi/GISystemPreview.h"
#include "engine/render/gi/GISystemTextures.h"
#include "engine/render/gi/HLRTManager.h"
#include "engine/render/gi/tests/GITestFiles.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture3D.h"

namespace
{
Hash128 SystemHash(uint8_t kind, uint8_t index)
{
    Hash128 hash;
    hash.bytes[0] = kind;
    hash.bytes[1] = index;
    hash.bytes[15] = 0x5a;
    return hash;
}
const Hash128 kAtlas = SystemHash(9, 0);

float UnpackRGB9E5(uint32_t packed, int channel)
{
    return float((packed >> (9 * channel)) & 511) * std::ldexp(1.0f, int(packed >> 27) - 15 - 9);
}
} // namespace

class EnlightenRuntimeManagerTest : public testing::Test
{
protected:
    // Real-time GI runs only when the render pipeline's managed features say so: the scripting
    // manager loads the engine's assemblies once for the whole program.
    static void SetUpTestSuite()
    {
        if (GetGameManagerByIndex(kManagerMonoManager) != nullptr)
            return;
        MonoManager* scripting = NewObject<MonoManager>();
        scripting->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
        LogCapture quiet; // the engine API does not have every class the lookup tables name
        scripting->AwakeAfterLoad(kAwakeAfterLoad);
        SetGameManagerByIndex(kManagerMonoManager, scripting);
    }
    void SetUp() override
    {
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().formatCaps[73] |= 1u << kUsageSample;   // RGB9e5 sampling
        ChooseGIOutputFormats();
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
        SetClock(&m_Clock);
        m_Settings = NewObject<LightmapSettings>(kMemGI);
        m_Settings->ResetToDefaults();
        SetGameManagerByIndex(kManagerLightmapSettings, m_Settings);
        m_RenderSettings = NewObject<RenderSettings>(kMemGI);
        m_RenderSettings->ResetToDefaults();
        m_RenderSettings->m_AmbientMode = kAmbientFlat;
        m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        SetGameManagerByIndex(kManagerRenderSettings, m_RenderSettings);
        m_Manager = new EnlightenRuntimeManager(8);
        m_Allocations = KitAllocations();
    }
    void TearDown() override
    {
        delete m_Manager;
        SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
        DestroyObject(m_Settings);
        SetGameManagerByIndex(kManagerRenderSettings, nullptr);
        DestroyObject(m_RenderSettings);
        SetClock(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        SetGIIrradianceOutputFormat(22);
    }

    // System i: input hash SystemHash(1, i), data hash SystemHash(2, i), an 8 x 8 output at (8 i, 0) of one
    // 32 x 32 atlas.
    void AddSystemToMapping(EnlightenSceneMapping& mapping, uint8_t i, bool writeFiles = true)
    {
        const Hash128 input = SystemHash(1, i), data = SystemHash(2, i);
        if (writeFiles)
            m_Folder.WriteSystem(data, 8, 8, &input);
        EnlightenSystemInformation system;
        system.inputSystemHash = input;
        system.radiositySystemHash = data;
        system.atlasOffsetX = 8 * i;
        mapping.m_Systems.push_back(system);
        if (mapping.m_SystemAtlases.empty())
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 32;
            atlas.atlasHash = kAtlas;
            mapping.m_SystemAtlases.push_back(atlas);
        }
    }
    void Load(int32_t loadID, const EnlightenSceneMapping& mapping)
    {
        m_Settings->GetEnlightenSceneMapping().CopyFrom(mapping);
        m_Manager->StageSceneData(loadID, m_Folder.SceneFolder().c_str(), mapping);
        m_Manager->SyncSceneSystems(loadID, core::string(), mapping);
    }

    Texture2D* MakeRuntimeTexture(const Hash128& inputSystemHash, int32_t kind)
    {
        EnlightenRuntimeTextureJob job{kind, inputSystemHash};
        return m_Manager->CreateEnlightenRuntimeTextureJob(job);
    }

    RecordingGfxDevice m_Device;
    ManualClock m_Clock;
    LightmapSettings* m_Settings = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    EnlightenRuntimeManager* m_Manager = nullptr;
    GITestFolder m_Folder;
    int64_t m_Allocations = 0;
};

TEST_F(EnlightenRuntimeManagerTest, AtlasUseCountsFollowTheSystemsAndIdleAtlasesAreSwept)
{
    EnlightenSceneMapping two;
    AddSystemToMapping(two, 0);
    AddSystemToMapping(two, 1);
    Load(1, two);
    AtlasTextureSet* set = m_Manager->FindAtlasTextureSet(kAtlas);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->useCount.load(), 4);
    const int32_t irradiance = set->textureIDs[0];
    EXPECT_NE(ResolveInstanceID(irradiance), nullptr);

    EnlightenSceneMapping one;
    AddSystemToMapping(one, 0, false);
    m_Manager->SyncSceneSystems(2, core::string(), one);
    m_Manager->GetUpdateManager()->Flush();
    EXPECT_EQ(set->useCount.load(), 2);
    EXPECT_TRUE(m_Manager->IsSystemActive(SystemHash(2, 0)));
    EXPECT_FALSE(m_Manager->IsSystemActive(SystemHash(2, 1)));
    EXPECT_EQ(m_Manager->GetDataRegistry().FindSystem(SystemHash(2, 1)), nullptr);   // its data went too

    m_Manager->SyncSceneSystems(3, core::string(), EnlightenSceneMapping());
    m_Manager->GetUpdateManager()->Flush();
    EXPECT_EQ(set->useCount.load(), 0);
    EXPECT_NE(ResolveInstanceID(irradiance), nullptr);   // until the next sweep
    m_Manager->Update();
    EXPECT_EQ(m_Manager->FindAtlasTextureSet(kAtlas), nullptr);
    EXPECT_EQ(ResolveInstanceID(irradiance), nullptr);
}

TEST_F(EnlightenRuntimeManagerTest, AMappedSystemWithoutCommittedDataIsReportedAndNotAdded)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0, false);
    LogCapture log;
    m_Manager->SyncSceneSystems(1, core::string(), mapping);
    EXPECT_FALSE(m_Manager->IsSystemActive(SystemHash(2, 0)));
    EXPECT_TRUE(log.HasMessage("Error adding Enlighten system data: 0200000000000000000000000000005a. RadiosityData is missing.")) << log.ConsoleText();
}

TEST_F(EnlightenRuntimeManagerTest, ASystemOutsideItsAtlasIsRefusedBeforeTheKitWrites)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    mapping.m_Systems[0].atlasOffsetX = 28;   // 28 + 8 > 32
    LogCapture log;
    Load(1, mapping);
    EXPECT_FALSE(m_Manager->IsSystemActive(SystemHash(2, 0)));
    EXPECT_TRUE(log.HasMessage("Error adding Enlighten system 0200000000000000000000000000005a: Failed to get the system texture pointer.")) << log.ConsoleText();
}

TEST_F(EnlightenRuntimeManagerTest, ASynchronousUpdateSolvesAFlatSkyIntoTheAtlas)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);   // 0.21404114 in linear
    m_Manager->Update();
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->IsConverged());

    Texture2D* texture = m_Manager->GetSystemOutputTexture(SystemHash(2, 0), 0);
    ASSERT_NE(texture, nullptr);
    ImageReference image;
    ASSERT_TRUE(texture->GetImageReference(image, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint32_t texel;
            std::memcpy(&texel, image.GetRowPtr(y) + x * 4, 4);
            EXPECT_NEAR(UnpackRGB9E5(texel, 1), 0.21404f, 2e-4f);
        }
    uint32_t outside;
    std::memcpy(&outside, image.GetRowPtr(8), 4);
    EXPECT_EQ(outside, 0u);
    const auto& triples = m_Settings->GetSharedData().realtimeLightmapTextureIDs;
    ASSERT_EQ(triples.size(), 1u);
    EXPECT_EQ(triples[0].ids[0], uint32_t(texture->GetInstanceID()));
    EXPECT_EQ(triples[0].ids[1], uint32_t(m_Manager->GetSystemOutputTexture(SystemHash(2, 0), 1)->GetInstanceID()));
}

TEST_F(EnlightenRuntimeManagerTest, UpdateGates)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    const uint64_t before = m_Manager->GetUpdateCount();
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateCount(), before);
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;

    static char program[] = "reder", headless[] = "-headless";
    static char* arguments[] = {program, headless};
    StoreCommandLine(2, arguments);
    m_Manager->Update();
    StoreCommandLine(1, arguments);
    EXPECT_EQ(m_Manager->GetUpdateCount(), before);

    m_Manager->SuspendUntilSceneData();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateCount(), before);
    EXPECT_FALSE(m_Manager->IsConverged());   // computed all the same
    m_Manager->StageSceneData(4, m_Folder.SceneFolder().c_str(), EnlightenSceneMapping());
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateCount(), before + 1);
}

TEST_F(EnlightenRuntimeManagerTest, ACaptureQueueThatNeverEmptiesHoldsTheSolveForFourFrames)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    // Each capture takes the whole budget, and the system is queued again every frame, so the
    // queue never shrinks.
    m_Manager->SetCaptureFunction([&](const Hash128&) {
        m_Clock.Advance(8'000'000);
        return false;
    });
    std::vector<uint64_t> counts;
    for (int frame = 1; frame <= 6; ++frame)
    {
        m_Manager->QueueAllSystems();   // keeps one entry queued every frame
        m_Manager->GetUpdateManager()->Flush();
        m_Manager->Update();
        counts.push_back(m_Manager->GetUpdateCount());
    }
    EXPECT_EQ(counts, (std::vector<uint64_t>{0, 0, 0, 0, 1, 1}));
}

// Realtime reflection probes rendered on awake wait while the running module waits for scene data.
TEST_F(EnlightenRuntimeManagerTest, ReflectionProbesAskTheModuleWhetherItsDataIsReady)
{
    InitializeEnlightenModule();
    bool (*giDataReady)() = GetReflectionProbeEventHooks().giDataReady;
    ASSERT_NE(giDataReady, nullptr);
    EXPECT_TRUE(giDataReady());
    GetEnlightenRuntimeManager()->SuspendUntilSceneData();
    EXPECT_FALSE(giDataReady());
    GetEnlightenRuntimeManager()->StageSceneData(1, core::string(), EnlightenSceneMapping());
    EXPECT_TRUE(giDataReady());
    // Without real-time GI there is nothing to wait for.
    GetEnlightenRuntimeManager()->SuspendUntilSceneData();
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    EXPECT_TRUE(giDataReady());
    CleanupEnlightenModule();
}

TEST(EnlightenModule, StartPublishesTheManagerAndItsPlayerLoopStep)
{
    int step = 0;
    while (std::strcmp(GetPlayerLoopStepName(step), "PostLateUpdate/EnlightenRuntimeUpdate") != 0)
        ++step;
    InitializeEnlightenModule();
    ASSERT_NE(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetEnlightenInterface(), static_cast<IEnlighten*>(GetEnlightenRuntimeManager()));
    EXPECT_NE(GetPlayerLoopStepTable().nativeSteps[step], nullptr);
    GetPlayerLoopStepTable().nativeSteps[step]();   // no update manager yet: nothing happens
    // Cameras draw the GI preview after they render.
    EXPECT_EQ(GetCameraRenderHooks().afterRender, &DrawGISystemPreviewAfterCamera);
    EXPECT_NE(GetReflectionProbeEventHooks().giDataReady, nullptr);
    // Engine clean-up takes the module down on the list run before the objects go.
    GetGlobalCallbacks().beforeCleanupAllObjects.InvokeCallbacks();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetEnlightenInterface(), nullptr);
    EXPECT_EQ(GetPlayerLoopStepTable().nativeSteps[step], nullptr);
    EXPECT_EQ(GetCameraRenderHooks().afterRender, nullptr);
    EXPECT_EQ(GetReflectionProbeEventHooks().giDataReady, nullptr);
    // A later start and explicit clean-up leave nothing behind in that list.
    InitializeEnlightenModule();
    CleanupEnlightenModule();
    EXPECT_FALSE(GetGlobalCallbacks().beforeCleanupAllObjects.IsRegistered(CleanupEnlightenModule));
    EXPECT_EQ(GetEnlightenInterface(), nullptr);
    InstallGIKit();   // the test program's own kit set-up
}

// The module goes before the engine's object clean-up, and its preview never destroys a texture
// that is already gone.
TEST_F(EnlightenRuntimeManagerTest, ThePreviewTextureSurvivesTheEngineCleanUpOrder)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    GameObject* object = CreateGameObject("Lit", {"Transform", "MeshRenderer"});
    mapping.m_Renderers.emplace_back().renderer = object->QueryComponent<MeshRenderer>();
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    m_Manager->Update();
    GISystemPreview& preview = GetGISystemPreview();
    preview.SetCycling(1, 2.0f);
    preview.Draw(m_Manager, 1.0);
    preview.SetCycling(0, 2.0f);
    Texture2D* texture = preview.GetPreviewTexture();
    ASSERT_NE(texture, nullptr);

    // A texture the object clean-up took is no longer the preview's.
    const InstanceID textureID = texture->GetInstanceID();
    DestroyObject(texture);
    EXPECT_EQ(preview.GetPreviewTexture(), nullptr);
    preview.ReleaseTexture();

    preview.Draw(m_Manager, 1.5);
    ASSERT_NE(preview.GetPreviewTexture(), nullptr);
    const InstanceID secondID = preview.GetPreviewTexture()->GetInstanceID();
    EXPECT_NE(secondID, textureID);
    InitializeEnlightenModule();
    GetGlobalCallbacks().beforeCleanupAllObjects.InvokeCallbacks();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_FALSE(IsRegisteredInstanceID(secondID));
    preview.SetRenderer(0, Hash128());
    InstallGIKit();   // the test program's own kit set-up
    DestroyObjectHighLevel(object);
}

TEST_F(EnlightenRuntimeManagerTest, HandedInEnvironmentsAreCheckedAndAnEmptyOneGivesBackTheSettingsSky)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    const std::vector<float> bright(8 * 8 * 24, 2.0f);
    EXPECT_FALSE(m_Manager->SetEnvironmentData(bright.data(), bright.size() - 1));
    ASSERT_TRUE(m_Manager->SetEnvironmentData(bright.data(), bright.size()));
    m_Manager->Update();   // the settings' black sky hashes as what was handed in: kept
    ImageReference image;
    ASSERT_TRUE(m_Manager->GetSystemOutputTexture(SystemHash(2, 0), 0)->GetImageReference(image, 0, 0));
    uint32_t texel;
    std::memcpy(&texel, image.GetRowPtr(0), 4);
    EXPECT_NEAR(UnpackRGB9E5(texel, 0), 2.0f, 1e-2f);

    EXPECT_TRUE(m_Manager->SetEnvironmentData(nullptr, 0));
    m_Manager->Update();   // the black sky goes out again
    ASSERT_TRUE(m_Manager->GetSystemOutputTexture(SystemHash(2, 0), 0)->GetImageReference(image, 0, 0));
    std::memcpy(&texel, image.GetRowPtr(0), 4);
    EXPECT_EQ(UnpackRGB9E5(texel, 0), 0.0f);
}

TEST_F(EnlightenRuntimeManagerTest, NonDirectionalLightmapsIgnoreTheDirectionalOutputForConvergence)
{
    m_Settings->SetLightmapsMode(0);
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    m_Manager->Update();
    AtlasTextureSet* set = m_Manager->FindAtlasTextureSet(kAtlas);
    ASSERT_NE(set, nullptr);
    set->valid[1] = 0;
    set->dirty[1] = 1;
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->IsConverged());
    m_Settings->SetLightmapsMode(1);   // rebuilds the kit manager; the directional output now counts
    m_Manager->Update();
    m_Manager->Update();
    set = m_Manager->FindAtlasTextureSet(kAtlas);
    ASSERT_NE(set, nullptr);
    set->valid[1] = 0;
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsConverged());
}

TEST_F(EnlightenRuntimeManagerTest, LightsEnterTheKitUnderTheirKeyAndLeaveWhenTheyChange)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    LightData* light = new LightData();
    light->type = kLightDirectional;
    GetLightManager()->AddLight(light);
    light->Release();
    m_Manager->Update();
    HLRTManager& kit = *m_Manager->GetUpdateManager();
    ASSERT_EQ(kit.GetLightCount(), 1u);
    const Hash128 oldKey = m_Manager->GetKitLights().begin()->first;

    light->intensity = 2.0f;
    m_Manager->Update();
    ASSERT_EQ(kit.GetLightCount(), 1u);
    const Hash128 newKey = m_Manager->GetKitLights().begin()->first;
    EXPECT_FALSE(newKey == oldKey);
    Enlighten::InputLight sent;
    Geo::GeoGuid guid;
    std::memcpy(&guid, newKey.bytes, 16);
    ASSERT_TRUE(kit.GetLight(guid, sent));
    EXPECT_EQ(sent.type, Enlighten::kKitLightDirectional);
    GetLightManager()->Clear();

    // Two equal frame lights make one record; a rectangle light is kept but never sent; a light
    // that bounces nothing is left out.
    LightData spot, rectangle, dark;
    spot.type = kLightSpot;
    rectangle.type = kLightRectangle;
    dark.type = kLightPoint;
    dark.bounceIntensity = 0.0f;
    const LightData* frame[] = {&spot, &spot, &rectangle, &dark};
    m_Manager->AddFrameLights(frame, 4);
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetKitLights().size(), 2u);
    EXPECT_EQ(kit.GetLightCount(), 1u);
    // The spot goes as the kit's spotlight command, with its range and cone.
    int sentSpots = 0;
    for (const auto& entry : m_Manager->GetKitLights())
    {
        std::memcpy(&guid, entry.first.bytes, 16);
        if (!kit.GetLight(guid, sent))
            continue;
        ++sentSpots;
        EXPECT_EQ(sent.type, Enlighten::kKitLightSpot);
        EXPECT_FLOAT_EQ(sent.range, spot.range);
        EXPECT_FLOAT_EQ(sent.spotAngle, entry.second.spotAngle);
        EXPECT_FLOAT_EQ(sent.position[3], 1.0f);
    }
    EXPECT_EQ(sentSpots, 1);
}

TEST_F(EnlightenRuntimeManagerTest, SetEmissiveChangesOneSystemsEmissionWithoutACapture)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    // Two renderers of the system, each its own instance.
    mapping.m_Renderers.resize_initialized(2);
    for (int i = 0; i < 2; ++i)
    {
        mapping.m_Renderers[size_t(i)].renderer = PPtr<Object>::FromInstanceID(4242 + 2 * i);
        mapping.m_Renderers[size_t(i)].systemId = 0;
        mapping.m_Renderers[size_t(i)].instanceHash = SystemHash(9, uint8_t(i));
    }
    mapping.m_Systems[0].rendererSize = 2;
    mapping.RebuildRendererLookup();
    Load(1, mapping);
    const size_t queued = m_Manager->GetPendingAlbedoCount();

    EXPECT_FALSE(m_Manager->SetEmissive(777, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f)));   // no real-time GI system
    EXPECT_EQ(m_Manager->GetPendingAlbedoCount(), queued);

    ASSERT_TRUE(m_Manager->SetEmissive(4242, ColorRGBAf(0.5f, 1.0f, 2.0f, 1.0f)));
    EXPECT_EQ(m_Manager->GetPendingAlbedoCount(), queued + 1);
    const Enlighten::EmissiveBuffer* emission = m_Manager->GetDataRegistry().FindSystem(SystemHash(2, 0))->emissiveBuffer;
    ASSERT_NE(emission, nullptr);
    EXPECT_FLOAT_EQ(emission->emission[0], 0.21404114f);
    EXPECT_FLOAT_EQ(emission->emission[1], 1.0f);
    EXPECT_NEAR(emission->emission[2], 4.5947938f, 1e-5f);
    // Each instance keeps its own colour: the other one adds to it, the same one again replaces it.
    ASSERT_TRUE(m_Manager->SetEmissive(4244, ColorRGBAf(0.5f, 0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(emission->emission[0], 2.0f * 0.21404114f);
    ASSERT_TRUE(m_Manager->SetEmissive(4244, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(emission->emission[0], 0.21404114f);
    EXPECT_EQ(m_Manager->GetPendingAlbedoCount(), queued + 1);

    // The hand-over reaches the solve: emission adds straight to the irradiance.
    m_Manager->SetSynchronousMode(true);
    m_Manager->Update();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetPendingAlbedoCount(), 0u);
    ImageReference image;
    ASSERT_TRUE(m_Manager->GetSystemOutputTexture(SystemHash(2, 0), 0)->GetImageReference(image, 0, 0));
    uint32_t texel;
    std::memcpy(&texel, image.GetRowPtr(0), 4);
    EXPECT_NEAR(UnpackRGB9E5(texel, 1), 1.0f, 1e-2f);

    // The input-samples view: the one sample point lit as the solve has it (no albedo, so its
    // emission, clamped), the texel after it empty.
    Texture2D* samples = MakeRuntimeTexture(SystemHash(1, 0), 7);
    ASSERT_NE(samples, nullptr);
    ASSERT_EQ(samples->GetDataWidth() * samples->GetDataHeight(), 2);
    ColorRGBA32 texels[2];
    ASSERT_TRUE(samples->GetPixels32(0, 0, 1, 2, 0, texels, 0));
    EXPECT_EQ(texels[0], ColorRGBA32(55, 255, 255, 255));
    EXPECT_EQ(texels[1], ColorRGBA32(0, 0, 0, 0));
    DestroyObject(samples);
}

TEST_F(EnlightenRuntimeManagerTest, SystemTexturesAreNamedAndFormattedByKind)
{
    SetGIIrradianceOutputFormat(kTexFormatRGBA32);   // no RGB9e5 sampling
    Texture2D* irradiance = BuildSystemTexture(64, 32, 3);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_STREQ(irradiance->GetName(), "Reder GI (64x32) Irradiance RGBM");
    EXPECT_EQ(irradiance->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(irradiance->GetLightmapFormat(), 9);
    EXPECT_EQ(irradiance->GetHideFlags(), 61u);
    DestroyObject(irradiance);

    SetGIIrradianceOutputFormat(kTexFormatRGB9e5Float);
    Texture2D* rgb9e5 = BuildSystemTexture(8, 8, 3);
    ASSERT_NE(rgb9e5, nullptr);
    EXPECT_STREQ(rgb9e5->GetName(), "Reder GI (8x8) Irradiance RGB9e5");
    EXPECT_EQ(rgb9e5->GetLightmapFormat(), 0);
    DestroyObject(rgb9e5);

    LogCapture log;
    Texture2D* unknown = BuildSystemTexture(4, 4, 8);
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown->GetName(), "Reder GI (4x4)");
    EXPECT_TRUE(log.HasMessage("Explicitly handle all the GI texture types in BuildSystemTexture."));
    DestroyObject(unknown);
}

TEST_F(EnlightenRuntimeManagerTest, ProbeSetsWriteTheirRecordsOfTheLightProbesOutput)
{
    const Hash128 inside = SystemHash(5, 0), tooLong = SystemHash(5, 1), unplaced = SystemHash(5, 2);
    m_Folder.WriteProbeSet(inside, 3);
    m_Folder.WriteProbeSet(tooLong, 4);
    m_Folder.WriteProbeSet(unplaced, 1);
    LightProbeTetrahedralization probes;
    probes.positions.resize_initialized(4, Vector3f(0, 0, 0));
    probes.hullRays.resize_initialized(4, Vector3f(0, 1, 0));
    dynamic_array<ProbeSetIndex> sets(kMemGI);
    sets.push_back(ProbeSetIndex{inside, 1, 3});
    sets.push_back(ProbeSetIndex{tooLong, 2, 4});   // 2 + 4 records pass the 4 probes
    LightProbes& lightProbes = *NewObject<LightProbes>();
    lightProbes.SetData(probes, sets);
    m_Manager->SetLightProbes(&lightProbes, sets);

    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    mapping.m_Probesets.push_back(inside);
    mapping.m_Probesets.push_back(tooLong);
    mapping.m_Probesets.push_back(unplaced);
    LogCapture log;
    Load(1, mapping);
    // Only the set that does not fit is reported (once per sync pass); the unplaced one is skipped.
    ASSERT_GE(log.Count(), 1u);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message, "Error adding Enlighten probe set: Failed to allocate probe set 0501000000000000000000000000005a.");

    m_Manager->SetSynchronousMode(true);
    m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    static int s_ProbesUpdated;
    s_ProbesUpdated = 0;
    void (*heard)(void*) = [](void* argument) { s_ProbesUpdated += argument == nullptr ? 1 : 100; };
    GetGlobalCallbacks().lightProbesUpdated.RegisterCallback(heard);
    m_Manager->Update();
    GetGlobalCallbacks().lightProbesUpdated.UnregisterCallback(heard);
    EXPECT_EQ(s_ProbesUpdated, 1);
    const dynamic_array<float>& output = m_Manager->GetProbeOutputCopy();
    ASSERT_EQ(output.size(), 4u * 27u);
    EXPECT_EQ(output[0], 0.0f);                      // probe 0 belongs to no set
    EXPECT_NEAR(output[27 + 0], 0.21404f, 1e-5f);    // red constant term of the first probe of the set
    EXPECT_NEAR(output[3 * 27 + 18], 0.21404f, 1e-5f);
    EXPECT_EQ(output[27 + 1], 0.0f);
    // The light probes read the same output, one SH record per probe.
    const LightProbes::Coefficients* realtime = lightProbes.GetRealtimeCoefficients();
    ASSERT_NE(realtime, nullptr);
    ASSERT_EQ(realtime->size(), 4u);
    EXPECT_NEAR((*realtime)[1].Get(0, 0), 0.21404f, 1e-5f);
    EXPECT_NEAR((*realtime)[3].Get(2, 0), 0.21404f, 1e-5f);
    m_Manager->SetLightProbes(nullptr, dynamic_array<ProbeSetIndex>(kMemGI));
    EXPECT_EQ(lightProbes.GetRealtimeCoefficients(), nullptr);
    DestroyObject(&lightProbes);
}

// While real-time GI runs, a proxy volume keeps real-time textures beside its combined ones, lit by
// the probes' real-time output at the indirect output scale; when it stops they go.
TEST_F(EnlightenRuntimeManagerTest, ProxyVolumesCarryTheProbesRealtimeLightingWhileRealtimeGIRuns)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererID = 16;
    caps.has3DTexture = true;
    caps.npot = 2;
    caps.formatCaps[52] = ~0u;
    LightProbeTetrahedralization cells;
    cells.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
    cells.hullRays.resize_initialized(4, Vector3f(0, 0, 0));
    Tetrahedron& cell = cells.tetrahedra.emplace_back();
    cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = 3;
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
    LightProbes& lightProbes = *NewObject<LightProbes>();
    lightProbes.SetData(cells, dynamic_array<ProbeSetIndex>(kMemGI));
    LightProbes::Coefficients baked(kMemGI), realtime(kMemGI);
    baked.resize_initialized(4, SphericalHarmonicsL2());
    realtime.resize_initialized(4, SphericalHarmonicsL2());
    for (int i = 0; i < 4; ++i)
    {
        baked[i].Get(0, 0) = 0.5f;
        realtime[i].Get(0, 0) = 0.25f;
    }
    ASSERT_TRUE(lightProbes.SetBakedCoefficients(baked));
    lightProbes.SetRealtimeCoefficients(&realtime);
    m_Settings->SetLightProbes(&lightProbes);
    m_Settings->GetGISettings().m_IndirectOutputScale = 2.0f;
    SetEnlightenInterface(m_Manager);
    InitializeSynchronousJobQueues();
    // Volumes are on only where the tier asks for them.
    GraphicsSettings* graphics = NewObject<GraphicsSettings>();
    for (TierGraphicsSettings* tier : {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3})
        tier->enableLPPV = true;
    SetGameManagerByIndex(kManagerGraphicsSettings, graphics);
    LightProbeProxyVolumeManager::Create();
    LightProbeProxyVolumeManager& volumes = *GetLightProbeProxyVolumeManager();
    GameObject* holder = CreateGameObject("Volume", {"Transform"});
    // Slab 0's w of the one cell: red's band-0 constant.
    auto redConstant = [](const Texture3D* texture) { return reinterpret_cast<const float*>(texture->GetImageData())[3]; };
    SphericalHarmonicsL2 unit;
    unit.Get(0, 0) = 1.0f;
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    unit.GetShaderConstants(constants);
    {
        LightProbeProxyVolume volume(*holder);
        volumes.Update();
        const Texture3D* realtimeTexture = volume.GetRealtimeTexture();
        ASSERT_NE(realtimeTexture, nullptr);
        EXPECT_STREQ(realtimeTexture->GetName(), "LPPV_RealtimeSHCoefficients");
        EXPECT_EQ(volumes.GetShaderData()[0].realtimeTexture, realtimeTexture->GetTextureID());
        EXPECT_FLOAT_EQ(redConstant(realtimeTexture), 2.0f * 0.25f * constants[0].w);
        EXPECT_FLOAT_EQ(redConstant(volume.GetCombinedTexture()), (0.5f + 2.0f * 0.25f) * constants[0].w);

        SetEnlightenInterface(nullptr);
        volumes.Update();
        EXPECT_EQ(volume.GetRealtimeTexture(), nullptr);
        EXPECT_EQ(volumes.GetShaderData()[0].realtimeTexture, GetDefaultTextureID(3));
    }
    DestroyObjectHighLevel(holder);
    LightProbeProxyVolumeManager::Destroy();
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    DestroyObject(graphics);
    ShutdownJobQueues();
    m_Settings->SetLightProbes(nullptr);
    lightProbes.SetRealtimeCoefficients(nullptr);
    DestroyObject(&lightProbes);
}

TEST_F(EnlightenRuntimeManagerTest, AHandOverWithoutDataIsReportedAndStaysQueued)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    m_Manager->SetCaptureFunction([](const Hash128&) { return true; });
    m_Manager->Update();   // the added system is captured and handed over
    EXPECT_EQ(m_Manager->GetPendingAlbedoCount(), 0u);

    m_Manager->GetUpdateManager()->Flush();
    m_Manager->GetDataRegistry().RemoveSystem(SystemHash(2, 0));
    m_Manager->QueueAllSystems();
    LogCapture log;
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetPendingAlbedoCount(), 1u);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to apply albedo. SystemCoreData 0200000000000000000000000000005a not found.",
                                  "Failed to issue albedo update."}));
}

TEST_F(EnlightenRuntimeManagerTest, GITextureSizesFollowTheSystemsRecordsByKind)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    Load(1, mapping);
    ASSERT_NE(m_Manager->GetDataRegistry().FindSystem(SystemHash(2, 0))->GetAlbedoTextureData(), nullptr);
    struct Case { int32_t kind; bool known; int32_t width, height; };
    const Case cases[] = {
        {0, true, 8, 8}, {3, true, 8, 8}, {4, true, 8, 8},   // outputs
        {1, true, 4, 4},                                     // albedo at half size
        {7, true, 1, 2},                                     // one sample point
        {5, false, 0, 0}, {8, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int32_t width = 0, height = 0;
        EXPECT_EQ(m_Manager->GetGITextureSize(SystemHash(1, 0), c.kind, width, height), c.known) << c.kind;
        if (c.known)
        {
            EXPECT_TRUE(width == c.width && height == c.height) << c.kind << ": " << width << " x " << height;
        }
    }
    int32_t width = 0, height = 0;
    EXPECT_FALSE(m_Manager->GetGITextureSize(SystemHash(1, 7), 3, width, height));
}

TEST_F(EnlightenRuntimeManagerTest, RuntimeTexturesShowASystemsIrradianceAndAlbedo)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 1);   // alone at (8, 0) of the atlas: the block must come from its offset
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_Manager->Update();
    m_Manager->Update();

    EnlightenRuntimeTextureJob job{3, SystemHash(1, 1)};
    Texture2D* irradiance = m_Manager->CreateEnlightenRuntimeTextureJob(job);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(job.texture, irradiance);
    EXPECT_EQ(job.sourceTexture, m_Manager->GetSystemOutputTexture(SystemHash(2, 1), 0));   // read from the atlas
    EXPECT_EQ(irradiance->GetDataWidth(), 8);
    ColorRGBAf texel;
    ASSERT_TRUE(irradiance->GetPixels(7, 7, 1, 1, 0, &texel, 0));
    EXPECT_NEAR(texel.g, 0.21404f, 2e-3f);
    DestroyObject(irradiance);

    Texture2D* albedo = MakeRuntimeTexture(SystemHash(1, 1), 1);
    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(albedo->GetDataWidth(), 4);
    DestroyObject(albedo);

    EXPECT_EQ(MakeRuntimeTexture(SystemHash(1, 5), 3), nullptr);   // not mapped
}

TEST_F(EnlightenRuntimeManagerTest, TheFalloffTableIsMadeOnceOnFirstRequest)
{
    RederInputLightFalloffTable* table = m_Manager->GetInputLightFalloffTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(m_Manager->GetInputLightFalloffTable(), table);
    EXPECT_EQ(table->GetValues()[15], 1.0f);
    EXPECT_EQ(table->GetReferenceCount(), 1);
}

// A terrain of 2 x 1 chunks: its first system's texture covers both chunks, output chunks sharing
// their edge texel, data chunks side by side.
TEST_F(EnlightenRuntimeManagerTest, AChunkedTerrainsFirstSystemShowsEveryChunk)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    AddSystemToMapping(mapping, 1);
    for (uint32_t i = 0; i < 2; ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer = PPtr<Object>::FromInstanceID(InstanceID(77 + i));
        renderer.systemId = int32_t(i);
        mapping.m_Renderers.push_back(renderer);
        mapping.m_Systems[i].rendererIndex = i;
        mapping.m_Systems[i].rendererSize = 1;
    }
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 0;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 1;
    mapping.m_TerrainChunks.push_back(terrain);
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    m_Manager->Update();

    Texture2D* irradiance = MakeRuntimeTexture(SystemHash(1, 0), 3);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetDataWidth(), 15);
    EXPECT_EQ(irradiance->GetDataHeight(), 8);
    DestroyObject(irradiance);

    Texture2D* whole = MakeRuntimeTexture(SystemHash(1, 0), 1);
    Texture2D* second = MakeRuntimeTexture(SystemHash(1, 1), 1);   // not a terrain's first system: alone
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(whole->GetDataWidth(), 8);
    EXPECT_EQ(whole->GetDataHeight(), 4);
    EXPECT_EQ(second->GetDataWidth(), 4);
    std::vector<ColorRGBA32> wholeTexels(32), secondTexels(16);
    ASSERT_TRUE(whole->GetPixels32(4, 0, 4, 4, 0, wholeTexels.data(), 0));
    ASSERT_TRUE(second->GetPixels32(0, 0, 4, 4, 0, secondTexels.data(), 0));
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(wholeTexels[i].GetUInt32(), secondTexels[i].GetUInt32()) << i;
    DestroyObject(whole);
    DestroyObject(second);
}

TEST_F(EnlightenRuntimeManagerTest, ALoadingSceneStagesItsDataFromItsLightmapSettingsOnTheLoadingThread)
{
    SetEnlightenInterface(m_Manager);
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    m_Settings->GetEnlightenSceneMapping().CopyFrom(mapping);
    LightmapSettings* loaded = NewObject<LightmapSettings>(kMemGI);
    loaded->ResetToDefaults();
    loaded->GetEnlightenSceneMapping().CopyFrom(mapping);
    // The scene's GI folder sits beside the scene: <data>/GI/Scene for <data>/Scene.unity.
    const std::string& folder = m_Folder.SceneFolder();
    const core::string scenePath = (folder.substr(0, folder.size() - std::strlen("/GI/Scene")) + "/Scene.unity").c_str();
    Object* objects[] = {m_RenderSettings, loaded};
    m_Manager->SuspendUntilSceneData();
    std::thread loading([&] { StageLoadingSceneGI(5, scenePath, objects, 2); });
    loading.join();
    m_Manager->SyncSceneSystems(5, core::string(), mapping);
    EXPECT_NE(m_Manager->GetSystemOutputTexture(SystemHash(2, 0), 0), nullptr);
    m_Manager->SetSynchronousMode(true);
    const uint64_t before = m_Manager->GetUpdateCount();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateCount(), before + 1);   // the staging ended the wait

    // A scene without lightmap settings stages nothing but still ends the wait.
    m_Manager->SuspendUntilSceneData();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateCount(), before + 1);
    StageLoadingSceneGI(6, scenePath, objects, 1);
    m_Manager->QueueAllSystems();
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateCount(), before + 2);
    SetEnlightenInterface(nullptr);
    DestroyObject(loaded);
}

TEST_F(EnlightenRuntimeManagerTest, TheSystemPreviewRebuildsItsTextureOnlyWhenTheSystemsOutputChanges)
{
    EnlightenSceneMapping mapping;
    AddSystemToMapping(mapping, 0);
    GameObject* object = CreateGameObject("Lit", {"Transform", "MeshRenderer"});
    EnlightenRendererInformation& info = mapping.m_Renderers.emplace_back();
    info.renderer = object->QueryComponent<MeshRenderer>();
    Load(1, mapping);
    m_Manager->SetSynchronousMode(true);
    m_Manager->Update();

    static int s_Draws = 0;
    static int s_FilterSeen = -1;
    s_Draws = 0;
    GISystemPreview preview;
    preview.SetDrawFunction([](Renderer&, Texture2D& texture, int32_t) {
        ++s_Draws;
        s_FilterSeen = texture.GetSettings().m_FilterMode;
    });
    // Nothing without the module's manager, nor without a renderer.
    preview.Draw(nullptr, 0.0);
    preview.Draw(m_Manager, 0.0);
    EXPECT_EQ(preview.GetPreviewTexture(), nullptr);

    // Cycling picks the scene's GI renderers in turn; the texture shows the system's irradiance.
    preview.SetCycling(1, 2.0f);
    preview.Draw(m_Manager, 1.0);
    EXPECT_EQ(preview.GetRendererInstanceID(), object->QueryComponent<MeshRenderer>()->GetInstanceID());
    Texture2D* texture = preview.GetPreviewTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(s_Draws, 1);
    EXPECT_EQ(s_FilterSeen, 0);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);   // put back after the draw
    const InstanceID firstTexture = texture->GetInstanceID();
    preview.Draw(m_Manager, 1.5);
    EXPECT_EQ(preview.GetPreviewTexture()->GetInstanceID(), firstTexture);
    EXPECT_EQ(s_Draws, 2);

    // A new solve makes a new texture.
    m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_Manager->Update();
    preview.Draw(m_Manager, 1.6);
    ASSERT_NE(preview.GetPreviewTexture(), nullptr);
    EXPECT_NE(preview.GetPreviewTexture()->GetInstanceID(), firstTexture);
    EXPECT_EQ(s_Draws, 3);

    // The module's drawing puts the bounds and the view over the frame and gives the viewport back.
    preview.SetDrawFunction(&DrawGISystemPreviewView);
    const RectInt viewport = m_Device.GetViewport();
    m_Device.ClearTrace();
    preview.Draw(m_Manager, 1.7);
    EXPECT_FALSE(m_Device.TraceOf({"SetViewport"}).empty());
    EXPECT_EQ(m_Device.GetViewport(), viewport);
    preview.ReleaseTexture();
    DestroyObjectHighLevel(object);
}
