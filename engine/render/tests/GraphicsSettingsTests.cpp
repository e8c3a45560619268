#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/shaders/ShaderBlob.h"
#include "engine/render/tests/RenderShaderSupport.h"

class GraphicsSettingsTest : public RenderShaderTest
{
protected:
    GraphicsSettings& Settings()
    {
        if (m_Settings == nullptr)
            m_Settings = Track(NewObject<GraphicsSettings>());
        return *m_Settings;
    }
    GraphicsSettings* m_Settings = nullptr;
};

TEST_F(GraphicsSettingsTest, BuiltinShaderKindsFollowTheCallersNumbering)
{
    GraphicsSettings& settings = Settings();
    const BuiltinShaderSettings* expected[] = {&settings.m_Deferred,     &settings.m_DeferredReflections, &settings.m_LegacyDeferred,
                                               &settings.m_ScreenSpaceShadows, &settings.m_DepthNormals,  &settings.m_MotionVectors,
                                               &settings.m_LightHalo,    &settings.m_LensFlare,           &settings.m_Deferred,
                                               &settings.m_Deferred};
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(&settings.GetBuiltinShaderSettings(kinds[i]), expected[i]) << kinds[i];
}

TEST_F(GraphicsSettingsTest, FeatureShadersNeedTheirPassCount)
{
    BuiltinShaderSettings deferred;
    deferred.m_Shader.m_InstanceID = ShaderWithPasses("Custom/Deferred", 1)->GetInstanceID();
    Material* cache = nullptr;
    {
        LogCapture log;
        UpdateBuiltinShaderMaterial(deferred, cache, 2);
        EXPECT_TRUE(log.HasMessage("This custom render path shader needs to have at least 2 passes."));
        EXPECT_EQ(cache, nullptr);
    }
    Shader* twoPasses = ShaderWithPasses("Custom/Deferred2", 2);
    deferred.m_Shader.m_InstanceID = twoPasses->GetInstanceID();
    UpdateBuiltinShaderMaterial(deferred, cache, 2);
    ASSERT_NE(cache, nullptr);
    Track(cache);
    EXPECT_EQ(cache->GetShader(), twoPasses);
    // Another shader re-targets the cached material rather than making a second one.
    Material* first = cache;
    Shader* other = ShaderWithPasses("Custom/Other", 3);
    deferred.m_Shader.m_InstanceID = other->GetInstanceID();
    UpdateBuiltinShaderMaterial(deferred, cache, 2);
    EXPECT_EQ(cache, first);
    EXPECT_EQ(cache->GetShader(), other);
}

TEST_F(GraphicsSettingsTest, StoredFormRoundTripsAndOldDataHasTheLightSwitchesOff)
{
    GraphicsSettings& source = Settings();
    source.m_LensFlare.m_Mode = 0;
    source.m_LensFlare.m_Shader.m_InstanceID = 42;
    source.m_AlwaysIncludedShaders.push_back({7});
    source.m_PreloadedShaders.push_back({8});
    source.m_TierSettings_Tier2.hdrMode = 2;
    source.m_TierSettings_Tier2.useHDR = true;
    PlatformShaderDefines defines;
    defines.shaderPlatform = 9;
    defines.defines_Tier3 = 0x80000001u;
    source.m_ShaderDefinesPerShaderCompiler.push_back(defines);
    source.m_TransparencySortMode = 3;
    source.m_LightsUseLinearIntensity = true;
    source.m_LightsUseColorTemperature = true;
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);

    GraphicsSettings* read = Track(NewObject<GraphicsSettings>());
    ASSERT_TRUE(ReadBinaryBytes(*read, bytes));
    EXPECT_EQ(read->m_LensFlare.m_Mode, 0);
    EXPECT_EQ(read->m_LensFlare.m_Shader.m_InstanceID, 42);
    ASSERT_EQ(read->m_PreloadedShaders.size(), 1u);
    EXPECT_TRUE(read->m_TierSettings_Tier2.useHDR);
    EXPECT_EQ(read->m_TierSettings_Tier2.hdrMode, 2);
    read->SelectShaderDefinesForPlatform(9);
    EXPECT_EQ(read->GetCurrentPlatformDefines().defines_Tier3, 0x80000001u);
    read->SelectShaderDefinesForPlatform(5);
    EXPECT_EQ(read->GetCurrentPlatformDefines().shaderPlatform, 9);
    EXPECT_TRUE(read->GetLightsUseLinearIntensity());

    TypeTree tree;
    BuildRenderTypeTree(source, tree);
    EXPECT_EQ(tree.Root().GetNode().version, 12);
    tree.GetNode(tree.Root()).version = 10;
    GraphicsSettings* old = Track(NewObject<GraphicsSettings>());
    ReadRenderTypeTree(*old, tree, bytes);
    EXPECT_EQ(old->m_TransparencySortMode, 3);
    EXPECT_FALSE(old->GetLightsUseLinearIntensity());
    EXPECT_FALSE(old->GetLightsUseColorTemperature());
}

// Reading a changed light switch recomputes every light's colours; an unchanged one touches none.
TEST_F(GraphicsSettingsTest, ReadingAChangedLightSwitchRecolorsEveryLight)
{
    LightData* added = new LightData();
    added->type = kLightPoint;
    added->color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    added->intensity = 2.0f;
    GetLightManager()->AddLight(added);
    added->Release();
    auto light = [] { return GetLightManager()->GetLights().back(); };
    light()->UpdateFinalColor(false);
    EXPECT_FLOAT_EQ(light()->finalColor.r, 1.0f);

    GraphicsSettings& source = Settings();
    source.m_LightsUseLinearIntensity = true;
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);
    GraphicsSettings* read = Track(NewObject<GraphicsSettings>());
    ASSERT_TRUE(ReadBinaryBytes(*read, bytes));
    EXPECT_FLOAT_EQ(light()->finalColor.r, GammaToLinearSpace(0.5f) * 2.0f);

    light()->finalColor = ColorRGBAf(9.0f, 9.0f, 9.0f, 9.0f);
    ASSERT_TRUE(ReadBinaryBytes(*read, bytes));
    EXPECT_EQ(light()->finalColor.r, 9.0f) << "the same switches again";
    GetLightManager()->RemoveLight(light());
}

// At graphics start the settings pick the defines of the running device's shader platform.
TEST_F(GraphicsSettingsTest, GraphicsStartSelectsTheDefinesOfTheDevicesPlatform)
{
    GraphicsSettings& settings = Settings();
    const uint32_t platform = GetShaderCompilerPlatform(int32_t(GetGfxDevice()->GetRenderer()));
    for (uint32_t shaderPlatform : {platform + 1, platform})
    {
        PlatformShaderDefines defines;
        defines.shaderPlatform = int32_t(shaderPlatform);
        defines.defines_Tier1 = shaderPlatform == platform ? 0x5u : 0x9u;
        settings.m_ShaderDefinesPerShaderCompiler.push_back(defines);
    }
    SetGameManagerByIndex(kManagerGraphicsSettings, &settings);
    GetGlobalCallbacks().engineStartedGraphics.InvokeCallbacks();
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    EXPECT_EQ(settings.GetCurrentPlatformDefines().shaderPlatform, int32_t(platform));
    EXPECT_EQ(settings.GetCurrentPlatformDefines().defines_Tier1, 0x5u);
}

TEST_F(GraphicsSettingsTest, RestoringDefaultsKeepsTheAlwaysIncludedShaders)
{
    GraphicsSettings& settings = Settings();
    settings.m_Deferred.m_Mode = 0;
    settings.m_Deferred.m_Shader.m_InstanceID = 11;
    settings.m_AlwaysIncludedShaders.push_back({7});
    settings.m_PreloadedShaders.push_back({8});
    settings.m_TierSettings_Tier1.renderingPath = 3;
    settings.m_TransparencySortAxis = Vector3f(1.0f, 0.0f, 0.0f);
    settings.ResetToDefaults();
    EXPECT_EQ(settings.m_Deferred.m_Mode, 1);
    EXPECT_EQ(settings.m_Deferred.m_Shader.m_InstanceID, 11);
    EXPECT_EQ(settings.m_AlwaysIncludedShaders.size(), 1u);
    EXPECT_TRUE(settings.m_PreloadedShaders.empty());
    EXPECT_EQ(settings.m_TierSettings_Tier1.renderingPath, 0);
    EXPECT_TRUE(settings.m_TransparencySortAxis == Vector3f(0.0f, 0.0f, 1.0f));
}

TEST_F(GraphicsSettingsTest, CamerasCopyTheTransparencySortDefaults)
{
    GraphicsSettings& settings = Settings();
    settings.m_TransparencySortMode = 3;
    settings.m_TransparencySortAxis = Vector3f(0.0f, 1.0f, 0.0f);
    SetGameManagerByIndex(kManagerGraphicsSettings, &settings);
    GameObject* gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
    Camera& camera = *gameObject->QueryComponent<Camera>();
    EXPECT_EQ(camera.GetTransparencySortMode(), 3);
    EXPECT_TRUE(camera.GetTransparencySortAxis() == Vector3f(0.0f, 1.0f, 0.0f));
    // No pipeline: the sprite default is the settings' own.
    settings.SetSpritesDefaultMaterial(77);
    EXPECT_EQ(GetDefaultSpriteMaterial(0), 77);
    EXPECT_EQ(GetDefaultSpriteMaterial(1), 0);
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    DestroyObjectHighLevel(gameObject);
}
