#include <cmath>
#include <cstring>
#include <string>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture.h"
#include "gtest/gtest.h"

namespace
{
Vector4f Builtin(const BuiltinShaderParamValues& builtins, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return index >= 0 ? builtins.vectors[index] : Vector4f(-1, -1, -1, -1);
}

bool KeywordOn(const ShaderKeywordSet& keywords, const char* name)
{
    return keywords.IsEnabled(GetOrCreateShaderKeyword(name));
}

class RenderSettingsTest : public testing::Test
{
protected:
    void SetUp() override { m_Settings = NewObject<RenderSettings>(kMemDefault); }
    void TearDown() override
    {
        DestroyObject(m_Settings);
        DestroyObject(m_Skybox);
        SetActiveColorSpaceQuery(nullptr);
    }
    static void UseColorSpace(int32_t space)
    {
        if (space == 1)
            SetActiveColorSpaceQuery([] { return int32_t(1); });
        else
            SetActiveColorSpaceQuery([] { return int32_t(0); });
    }
    void GiveSkybox()
    {
        m_Skybox = NewObject<Material>();
        m_Settings->m_SkyboxMaterial = PPtr<Material>(m_Skybox);
    }
    RenderSettings* m_Settings = nullptr;
    Material* m_Skybox = nullptr;
};

TEST_F(RenderSettingsTest, FogStateFollowsTheMode)
{
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;
    keywords.Enable(GetOrCreateShaderKeyword("FOG_EXP2"));
    m_Settings->m_Fog = false;
    m_Settings->ApplyFog(builtins, keywords);
    EXPECT_EQ(Builtin(builtins, "reder_FogStart"), Vector4f(10000, 10000, 10000, 10000));
    EXPECT_EQ(Builtin(builtins, "reder_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
    EXPECT_EQ(Builtin(builtins, "reder_FogParams"), Vector4f(0, 0, 0, 0));
    for (const char* name : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
        EXPECT_FALSE(KeywordOn(keywords, name)) << name;

    // Linear with start = end: the guard leaves z and w at zero rather than dividing by zero.
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = kFogLinear;
    m_Settings->m_LinearFogStart = m_Settings->m_LinearFogEnd = 50.0f;
    m_Settings->ApplyFog(builtins, keywords);
    EXPECT_EQ(Builtin(builtins, "reder_FogParams").z, 0.0f);
    EXPECT_EQ(Builtin(builtins, "reder_FogParams").w, 0.0f);
    EXPECT_TRUE(KeywordOn(keywords, "FOG_LINEAR"));

    m_Settings->m_LinearFogStart = 10.0f;
    m_Settings->m_LinearFogEnd = 30.0f;
    m_Settings->ApplyFog(builtins, keywords);
    EXPECT_FLOAT_EQ(Builtin(builtins, "reder_FogParams").z, -0.05f);
    EXPECT_FLOAT_EQ(Builtin(builtins, "reder_FogParams").w, 1.5f);

    m_Settings->m_FogMode = kFogExponential;
    m_Settings->m_FogDensity = 0.01f;
    m_Settings->ApplyFog(builtins, keywords);
    const Vector4f params = Builtin(builtins, "reder_FogParams");
    EXPECT_FLOAT_EQ(params.x, 0.012011224f);
    EXPECT_FLOAT_EQ(params.y, 0.01442695f);
    EXPECT_EQ(params.z, 0.0f);
    EXPECT_EQ(params.w, 0.0f);
    EXPECT_TRUE(KeywordOn(keywords, "FOG_EXP"));
    EXPECT_FALSE(KeywordOn(keywords, "FOG_LINEAR"));
}

TEST_F(RenderSettingsTest, FogColourIsLinearisedOnlyInLinearSpace)
{
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;
    m_Settings->m_Fog = true;
    UseColorSpace(0);
    m_Settings->ApplyFog(builtins, keywords);
    EXPECT_FLOAT_EQ(Builtin(builtins, "reder_FogColor").x, 0.5f);
    UseColorSpace(1);
    m_Settings->ApplyFog(builtins, keywords);
    EXPECT_NEAR(Builtin(builtins, "reder_FogColor").x, 0.21404f, 1e-4f);
    EXPECT_EQ(Builtin(builtins, "reder_FogColor").w, 1.0f);
}

TEST_F(RenderSettingsTest, CheckConsistencyRepairsStoredValues)
{
    const struct
    {
        int32_t resolution, expected;
    } cases[] = {{96, 128}, {90, 64}, {3000, 2048}, {5, 16}, {128, 128}, {0, 16}};
    for (const auto& c : cases)
    {
        m_Settings->m_DefaultReflectionResolution = c.resolution;
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->m_DefaultReflectionResolution, c.expected) << c.resolution;
    }
    m_Settings->m_ReflectionBounces = 7;
    m_Settings->m_LinearFogStart = 100.0f;
    m_Settings->m_LinearFogEnd = 50.0f;
    m_Settings->m_FogDensity = 3.0f;
    m_Settings->m_HaloStrength = -1.0f;
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->m_ReflectionBounces, 5);
    EXPECT_FLOAT_EQ(m_Settings->m_LinearFogEnd, 100.01f);
    EXPECT_EQ(m_Settings->m_FogDensity, 1.0f);
    EXPECT_EQ(m_Settings->m_HaloStrength, 0.0f);
    m_Settings->m_ReflectionBounces = 0;
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->m_ReflectionBounces, 1);
}

TEST_F(RenderSettingsTest, FlatAmbientHoldsOnlyTheConvertedSkyInEitherColourSpace)
{
    m_Settings->m_AmbientMode = kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    for (int32_t space : {0, 1})
    {
        UseColorSpace(space);
        m_Settings->UpdateAmbientProbe();
        const SphericalHarmonicsL2& probe = m_Settings->GetAmbientProbeInUse();
        SphericalHarmonicsL2 expected;
        expected.AddAmbient(ColorRGBAf(GammaToLinearSpace(0.5f), GammaToLinearSpace(0.25f), 1.0f, 1.0f));
        EXPECT_TRUE(probe == expected) << "colour space " << space;
        for (int c = 0; c < 3; ++c)
            for (int k = 1; k < 9; ++k)
                EXPECT_EQ(probe.Get(c, k), 0.0f);
    }
    // Skybox mode without a material behaves as flat.
    m_Settings->m_AmbientMode = kAmbientSkybox;
    m_Settings->m_AmbientProbe.Get(0, 0) = 9.0f;
    m_Settings->UpdateAmbientProbe();
    EXPECT_FLOAT_EQ(m_Settings->GetAmbientProbeInUse().Get(0, 0), GammaToLinearSpace(0.5f));
}

TEST_F(RenderSettingsTest, SkyboxAmbientScalesTheStoredProbeByTheLinearisedIntensity)
{
    GiveSkybox();
    m_Settings->m_AmbientMode = kAmbientSkybox;
    m_Settings->m_AmbientIntensity = 0.5f;
    for (int i = 0; i < 27; ++i)
        m_Settings->m_AmbientProbe.sh[i] = float(i + 1);
    m_Settings->UpdateAmbientProbe();
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(m_Settings->GetAmbientProbeInUse().sh[i], float(i + 1) * 0.21404f, 1e-3f * (i + 1));

    m_Settings->m_AmbientMode = kAmbientCustom;
    m_Settings->UpdateAmbientProbe();
    EXPECT_TRUE(m_Settings->GetAmbientProbeInUse() == m_Settings->m_AmbientProbe);
}

TEST_F(RenderSettingsTest, TrilightPathsAgreeOnTheConstantTermOfAUniformColour)
{
    // One colour everywhere: both trilight forms put that colour into the constant term only.
    const ColorRGBAf grey(0.6f, 0.6f, 0.6f, 1.0f);
    m_Settings->m_AmbientMode = kAmbientTrilight;
    m_Settings->m_AmbientSkyColor = m_Settings->m_AmbientEquatorColor = m_Settings->m_AmbientGroundColor = grey;
    for (bool radiance : {false, true})
    {
        m_Settings->m_UseRadianceAmbientProbe = radiance;
        m_Settings->UpdateAmbientProbe();
        const SphericalHarmonicsL2& probe = m_Settings->GetAmbientProbeInUse();
        // The cube faces hold 8-bit texels: 0.3185 is quantised to 81/255.
        EXPECT_NEAR(probe.Get(1, 0), GammaToLinearSpace(0.6f), 3e-3f) << radiance;
        for (int k = 1; k < 9; ++k)
            EXPECT_NEAR(probe.Get(1, k), 0.0f, 1e-4f) << radiance << " coefficient " << k;
    }
    // A brighter sky leans the probe upward (+y is coefficient 1 with the usual basis order).
    m_Settings->m_UseRadianceAmbientProbe = false;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(1, 1, 1, 1);
    m_Settings->UpdateAmbientProbe();
    const float upward = m_Settings->GetAmbientProbeInUse().Get(0, 1);
    m_Settings->m_UseRadianceAmbientProbe = true;
    m_Settings->UpdateAmbientProbe();
    EXPECT_EQ(upward > 0.0f, m_Settings->GetAmbientProbeInUse().Get(0, 1) > 0.0f);
    EXPECT_NE(upward, 0.0f);
}

TEST_F(RenderSettingsTest, IndirectSpecularColourNeedsASkybox)
{
    m_Settings->m_AmbientProbe.Get(0, 0) = 0.5f;
    m_Settings->m_ReflectionIntensity = 0.5f;
    m_Settings->UpdateIndirectSpecularColor();
    EXPECT_EQ(m_Settings->GetIndirectSpecularColor(), ColorRGBAf(0, 0, 0, 1));
    GiveSkybox();
    UseColorSpace(1);
    m_Settings->UpdateIndirectSpecularColor();
    EXPECT_EQ(m_Settings->GetIndirectSpecularColor(), ColorRGBAf(0.25f, 0, 0, 0.5f));
    UseColorSpace(0);
    m_Settings->UpdateIndirectSpecularColor();
    EXPECT_FLOAT_EQ(m_Settings->GetIndirectSpecularColor().r, LinearToGammaSpace(0.25f));
}

TEST_F(RenderSettingsTest, AmbientConstantsConvertInLinearSpace)
{
    BuiltinShaderParamValues builtins;
    UseColorSpace(1);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.8f);
    m_Settings->SetupAmbientConstants(builtins);
    const float g = GammaToLinearSpace(0.5f);
    EXPECT_EQ(Builtin(builtins, "reder_AmbientSky"), Vector4f(g, g, g, 0.8f));
    EXPECT_EQ(Builtin(builtins, "glstate_lightmodel_ambient"), Vector4f(0.5f * g, 0.5f * g, 0.5f * g, 0.4f));
    UseColorSpace(0);
    m_Settings->SetupAmbientConstants(builtins);
    EXPECT_EQ(Builtin(builtins, "reder_AmbientSky"), Vector4f(0.5f, 0.5f, 0.5f, 0.8f));
}

TEST_F(RenderSettingsTest, BinaryFormRoundTripsWithTheTrailingBoolLast)
{
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = kFogLinear;
    m_Settings->m_AmbientProbe.sh[26] = 3.0f;
    m_Settings->m_UseRadianceAmbientProbe = true;
    const dynamic_array<uint8_t> first = WriteBinaryBytes(*m_Settings);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), 1);
    // bool + 3 pad, fog colour 16, 4 values 16, 3 colours 48, intensity, mode, shadow colour 16,
    // 6 references of 12, 3 floats, 3 ints, 1 float, 27 SH floats, colour 16, final bool.
    EXPECT_EQ(first.size(), size_t(4 + 16 + 16 + 48 + 8 + 16 + 6 * 12 + 12 + 12 + 4 + 108 + 16 + 1));

    RenderSettings* copy = NewObject<RenderSettings>(kMemDefault);
    ASSERT_TRUE(ReadBinaryBytes(*copy, first));
    EXPECT_TRUE(copy->m_Fog);
    EXPECT_EQ(copy->m_AmbientProbe.sh[26], 3.0f);
    const dynamic_array<uint8_t> second = WriteBinaryBytes(*copy);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size()));
    DestroyObject(copy);
}

TEST_F(RenderSettingsTest, TypeTreeMarksTheTwoAlignedFields)
{
    TypeTree tree;
    BuildRunningTypeTree(*m_Settings, tree, 0);
    const TypeTreeNode& root = tree.Root().GetNode();
    EXPECT_EQ(root.version, 9);
    EXPECT_TRUE(root.metaFlags & kMetaAnyChildAligned);
    int aligned = 0;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsEnd(); child = child.NextSibling())
    {
        const TypeTreeNode& node = child.GetNode();
        if (node.metaFlags & kMetaAlign)
        {
            ++aligned;
            EXPECT_TRUE(std::string(child.Name()) == "m_Fog" || std::string(child.Name()) == "m_AmbientMode") << child.Name();
        }
    }
    EXPECT_EQ(aligned, 2);
}

// Older stored layouts, read through their type trees.
struct StoredVersion1
{
    ColorRGBAf ambient{0.2f, 0.3f, 0.4f, 1.0f};
    float intensity = 0.5f;
    static const char* GetTypeString() { return "RenderSettings"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(ambient, "m_Ambient");
        transfer.Transfer(intensity, "m_AmbientSkyboxAmount");
    }
};

struct StoredVersion5
{
    int32_t mode = kAmbientTrilight;
    float intensity = 0.5f;
    float reflection = 0.5f;
    ColorRGBAf mixed{0.1f, 0.2f, 0.3f, 1.0f};
    bool radiance = true;
    static const char* GetTypeString() { return "RenderSettings"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(mode, "m_AmbientMode");
        transfer.Transfer(intensity, "m_AmbientIntensity");
        transfer.Transfer(reflection, "m_ReflectionIntensity");
        transfer.Transfer(mixed, "m_MixedShadowColor");
        transfer.Transfer(radiance, "m_UseRadianceAmbientProbe", kMetaAlign);
    }
};

template<class T>
void ReadStored(RenderSettings& settings, T& stored)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(T));
        build.BeginTransfer("Base", T::GetTypeString(), &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    settings.ReadTypeTree(transfer);
}

TEST_F(RenderSettingsTest, Version1AmbientReadsAsFlatWithThreeEqualColours)
{
    StoredVersion1 stored;
    stored.intensity = 1.0f;
    ReadStored(*m_Settings, stored);
    EXPECT_EQ(m_Settings->m_AmbientMode, kAmbientFlat);
    for (const ColorRGBAf* c : {&m_Settings->m_AmbientSkyColor, &m_Settings->m_AmbientEquatorColor, &m_Settings->m_AmbientGroundColor})
        EXPECT_EQ(*c, ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));

    // The old intensity name is read too, and version 6's upgrade multiplies the colours by it.
    RenderSettings* scaled = NewObject<RenderSettings>(kMemDefault);
    StoredVersion1 half;
    ReadStored(*scaled, half);
    EXPECT_EQ(scaled->m_AmbientIntensity, 0.5f);
    EXPECT_EQ(scaled->m_AmbientGroundColor, ColorRGBAf(0.1f, 0.15f, 0.2f, 0.5f));
    DestroyObject(scaled);
}

TEST_F(RenderSettingsTest, Version5TrilightInLinearSpaceConvertsOnlyTheReflectionIntensity)
{
    UseColorSpace(1);
    StoredVersion5 stored;
    ReadStored(*m_Settings, stored);
    EXPECT_EQ(m_Settings->m_AmbientIntensity, 0.5f);
    EXPECT_FLOAT_EQ(m_Settings->m_ReflectionIntensity, LinearToGammaSpace(0.5f));
    EXPECT_EQ(m_Settings->m_SubtractiveShadowColor, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FALSE(m_Settings->m_UseRadianceAmbientProbe);

    RenderSettings* flat = NewObject<RenderSettings>(kMemDefault);
    StoredVersion5 flatStored;
    flatStored.mode = kAmbientFlat;
    ReadStored(*flat, flatStored);
    EXPECT_FLOAT_EQ(flat->m_AmbientIntensity, LinearToGammaSpace(0.5f));
    DestroyObject(flat);
}

TEST_F(RenderSettingsTest, GlobalLightPropertiesStartFromNeutralValues)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetVector(GetShaderPropertyID("_LightColor"), Vector4f(1, 2, 3, 4));
    m_Settings->ApplyGlobalProperties(sheet);
    auto vector = [&sheet](const char* name) { return sheet.GetVector(sheet.FindVector(GetShaderPropertyID(name))); };
    EXPECT_EQ(vector("_LightColor"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(vector("_LightPos"), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(vector("_LightDir"), Vector4f(0, 0, 1, 0));
    EXPECT_EQ(vector("reder_DynamicLightmap_HDR"), Vector4f(0, 0, 0, 0));
    for (const char* name : {"_LightTextureB0", "_LightTexture0", "_ShadowMapTexture", "_HaloFalloff"})
        EXPECT_GE(sheet.FindTexture(GetShaderPropertyID(name)), 0) << name;
}

LightData* AddLight(LightType type, float intensity, uint64_t sceneMask, int32_t instanceID)
{
    LightData* light = new LightData();
    light->type = type;
    light->intensity = intensity;
    light->sceneCullMask = sceneMask;
    light->instanceID = instanceID;
    GetLightManager()->AddLight(light);
    light->Release(); // the list holds it
    return light;
}

TEST_F(RenderSettingsTest, SunIsTheStoredLightElseTheBrightestDirectionalOneOfTheScene)
{
    const uint64_t scene = 1ull << 63, other = 1;
    LightData* dim = AddLight(kLightDirectional, 1.0f, scene, 11);
    LightData* elsewhere = AddLight(kLightDirectional, 9.0f, other, 12);
    LightData* point = AddLight(kLightPoint, 20.0f, scene, 13);
    LightData* bright = AddLight(kLightDirectional, 3.0f, scene, 14);
    EXPECT_EQ(m_Settings->GetSun(scene), bright);
    EXPECT_EQ(m_Settings->GetSun(other), elsewhere);
    m_Settings->m_Sun.instanceID = 13;
    EXPECT_EQ(m_Settings->GetSun(scene), point);
    m_Settings->m_Sun.instanceID = 99; // not loaded
    EXPECT_EQ(m_Settings->GetSun(scene), bright);

    // As the main light is chosen: a shadowed light counts sixteen times, a baked-only one never.
    m_Settings->m_Sun.instanceID = 0;
    dim->shadowType = 1;
    EXPECT_EQ(m_Settings->GetSun(scene), dim);
    dim->lightmappingMode = 2;
    bright->lightmappingMode = 2;
    EXPECT_EQ(m_Settings->GetSun(scene), nullptr);
    for (LightData* light : {dim, elsewhere, point, bright})
        GetLightManager()->RemoveLight(light);
    EXPECT_EQ(m_Settings->GetSun(scene), nullptr);
}

TEST(SpriteRenderDataRefreshTest, ReloadingTexturesMarksEverySpriteOutOfDate)
{
    Sprite* sprites[2] = {NewObject<Sprite>(), NewObject<Sprite>()};
    for (Sprite* sprite : sprites)
        sprite->GetSpriteRenderData().uvsDirty = sprite->GetSpriteRenderData().gpuDirty = false;
    ReloadEveryTexture(false, false, false);
    for (Sprite* sprite : sprites)
    {
        EXPECT_TRUE(sprite->GetSpriteRenderData().uvsDirty);
        EXPECT_TRUE(sprite->GetSpriteRenderData().gpuDirty);
        DestroyObject(sprite);
    }
}

// The class set-up makes the probe managers the render loops read, the clean-up takes them away.
TEST(RenderSettingsClassTest, SetUpMakesTheProbeManagersAndCleanUpDestroysThem)
{
    DestroyReflectionProbes();
    LightProbeProxyVolumeManager::Destroy();
    RenderSettings::InitializeClass();
    EXPECT_NE(FindReflectionProbes(), nullptr);
    EXPECT_NE(GetLightProbeProxyVolumeManager(), nullptr);
    RenderSettings::CleanupClass();
    EXPECT_EQ(FindReflectionProbes(), nullptr);
    EXPECT_EQ(GetLightProbeProxyVolumeManager(), nullptr);
}
}  // namespace
