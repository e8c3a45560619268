#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "gtest/gtest.h"

namespace
{
bool On(const ShaderKeywordSet& keywords, const char* name)
{
    return keywords.IsEnabled(GetOrCreateShaderKeyword(name));
}

struct BindingFixture
{
    LightmapSettingsSharedData data;
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;

    BindingFixture()
    {
        LightmapTextureIDs lightmap;
        lightmap.ids[0] = 11, lightmap.ids[1] = 12, lightmap.ids[2] = 13;
        data.lightmapTextureIDs.push_back(lightmap);
        LightmapTextureIDs atlas;
        atlas.ids[0] = 21, atlas.ids[1] = 22, atlas.ids[2] = 23;
        data.realtimeLightmapTextureIDs.push_back(atlas);
        for (BuiltinTextureValue& texture : builtins.textures)
            texture.textureID = -7; // untouched marker
    }
    int32_t Bound(int32_t slot) const { return builtins.textures[slot].textureID; }
};
} // namespace

TEST(LightmapBindingTest, NoLightmapsClearTheKeywordsAndBindNothing)
{
    BindingFixture f;
    for (const char* name : {"LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON"})
        f.keywords.Enable(GetOrCreateShaderKeyword(name));
    BindLightmaps(f.data, LightmapIndices{0xFFFF, 0xFFFF}, f.builtins, f.keywords, false);
    for (const char* name : {"LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON"})
        EXPECT_FALSE(On(f.keywords, name)) << name;
    for (int32_t slot = kBuiltinTextureLightmap; slot <= kBuiltinTextureDynamicDirectionality; ++slot)
        EXPECT_EQ(f.Bound(slot), -7) << slot;
}

TEST(LightmapBindingTest, BothLightmapsBindTheirRecords)
{
    BindingFixture f;
    BindLightmaps(f.data, LightmapIndices{0, 0}, f.builtins, f.keywords, false);
    EXPECT_TRUE(On(f.keywords, "LIGHTMAP_ON"));
    EXPECT_TRUE(On(f.keywords, "DYNAMICLIGHTMAP_ON"));
    EXPECT_TRUE(On(f.keywords, "DIRLIGHTMAP_COMBINED"));
    EXPECT_EQ(f.Bound(kBuiltinTextureLightmap), 11);
    EXPECT_EQ(f.Bound(kBuiltinTextureLightmapInd), 12);
    EXPECT_EQ(f.Bound(kBuiltinTextureDynamicLightmap), 21);
    EXPECT_EQ(f.Bound(kBuiltinTextureDynamicDirectionality), 22);

    // Past the table: zero IDs. Keywords-only binds nothing.
    BindingFixture past;
    BindLightmaps(past.data, LightmapIndices{5, 0xFFFE}, past.builtins, past.keywords, false);
    EXPECT_EQ(past.Bound(kBuiltinTextureLightmap), 0);
    EXPECT_FALSE(On(past.keywords, "DYNAMICLIGHTMAP_ON"));
    BindingFixture keywordsOnly;
    BindLightmaps(keywordsOnly.data, LightmapIndices{0, 0}, keywordsOnly.builtins, keywordsOnly.keywords, true);
    EXPECT_TRUE(On(keywordsOnly.keywords, "LIGHTMAP_ON"));
    EXPECT_EQ(keywordsOnly.Bound(kBuiltinTextureLightmap), -7);
}

TEST(LightmapBindingTest, CombinedDirectionalNeedsDirectionalModeWithoutLegacyBakeModeTwo)
{
    const struct
    {
        int32_t mode, legacy;
        bool expected;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 2, false}};
    for (const auto& c : cases)
    {
        BindingFixture f;
        f.data.m_LightmapsMode = c.mode;
        f.data.m_LegacyBakeMode = c.legacy;
        BindLightmaps(f.data, LightmapIndices{0, 0xFFFF}, f.builtins, f.keywords, false);
        EXPECT_EQ(On(f.keywords, "DIRLIGHTMAP_COMBINED"), c.expected) << c.mode << " " << c.legacy;
        if (c.mode == 0)
        {
            BindLightmaps(f.data, LightmapIndices{0xFFFF, 0}, f.builtins, f.keywords, false);
            EXPECT_EQ(f.Bound(kBuiltinTextureDynamicDirectionality), -7); // non-directional: no directionality
        }
    }
}

TEST(LightmapBindingTest, OcclusionChannelSelectsTheMaskComponent)
{
    int selector = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_OcclusionMaskSelector", &selector));
    const struct
    {
        int32_t channel;
        Vector4f expected;
    } cases[] = {{2, Vector4f(0, 0, 1, 0)}, {-1, Vector4f(1, 0, 0, 0)}, {0, Vector4f(1, 0, 0, 0)}, {3, Vector4f(0, 0, 0, 1)}};
    for (const auto& c : cases)
    {
        BindingFixture f;
        LightDataFields light;
        light.bakingOutput.occlusionMaskChannel = c.channel;
        SetupLightShadowMask(false, light, false, f.builtins, f.keywords);
        EXPECT_EQ(f.builtins.vectors[selector], c.expected) << c.channel;
    }
}

TEST(LightmapBindingTest, ShadowMaskLightsBindTheRenderersMask)
{
    LightDataFields light;
    light.bakingOutput = {1, -1, 1, 2, true};
    ASSERT_TRUE(IsShadowMaskLight(light));
    BindingFixture f;
    SetupShadowMaskForDraw(true, light, false, f.data, LightmapIndices{0, 0xFFFF}, f.builtins, f.keywords);
    EXPECT_EQ(f.Bound(kBuiltinTextureShadowMask), 13);
    EXPECT_TRUE(On(f.keywords, "SHADOWS_SHADOWMASK"));
    EXPECT_TRUE(On(f.keywords, "LIGHTMAP_SHADOW_MIXING"));

    // An area light is never a shadow-mask light, and its bake type is 2.
    light.type = kLightRectangle;
    EXPECT_FALSE(IsShadowMaskLight(light));
    EXPECT_EQ(GetLightBakingMode(light).bakeType, 2);
    SetupShadowMaskForDraw(true, light, true, f.data, LightmapIndices{0, 0xFFFF}, f.builtins, f.keywords);
    EXPECT_FALSE(On(f.keywords, "SHADOWS_SHADOWMASK"));
    EXPECT_TRUE(On(f.keywords, "LIGHTMAP_SHADOW_MIXING"));
    EXPECT_NE(f.Bound(kBuiltinTextureShadowMask), 13);

    LightDataFields unbaked;
    EXPECT_EQ(GetLightBakingMode(unbaked).bakeType, 4);
}

TEST(ReplacementSubshaderTest, ChoosesByTheTagValue)
{
    ShaderLabShader shader, replacement;
    for (int i = 0; i < 2; ++i)
    {
        shader.subShaders.push_back(REDER_NEW(ShaderLabSubShader, kMemShader)());
        replacement.subShaders.push_back(REDER_NEW(ShaderLabSubShader, kMemShader)());
    }
    const int32_t tag = 101, opaque = 201, transparent = 202;
    shader.activeSubShader = 1;
    shader.subShaders[1]->tags[tag] = transparent;
    replacement.subShaders[0]->tags[tag] = opaque;
    replacement.subShaders[1]->tags[tag] = transparent;

    EXPECT_EQ(GetReplacementSubshaderIndex(shader, nullptr, tag, nullptr), 1);
    EXPECT_EQ(GetReplacementSubshaderIndex(shader, &replacement, 0, nullptr), 0);
    EXPECT_EQ(GetReplacementSubshaderIndex(shader, &replacement, tag, nullptr), 1);
    const std::vector<std::pair<int32_t, int32_t>> cache = {{tag, opaque}};
    EXPECT_EQ(GetReplacementSubshaderIndex(shader, &replacement, tag, &cache), 0);
    const std::vector<std::pair<int32_t, int32_t>> unmatched = {{tag, 999}};
    EXPECT_EQ(GetReplacementSubshaderIndex(shader, &replacement, tag, &unmatched), -1);
    EXPECT_EQ(GetReplacementSubshaderIndex(shader, &replacement, 102, nullptr), -1); // the shader has no value
}

TEST(LightmapBindingTest, DecodeValuesGoToTheirOwnProperties)
{
    ShaderPassContext context;
    SetLightmapDecodeValues(Vector4f(5, 1, 0, 0), Vector4f(1, 0.4545454f, 0, 0), context);
    const ShaderPropertySheet& sheet = context.properties;
    EXPECT_EQ(sheet.GetVector(sheet.FindVector(GetShaderPropertyID("reder_Lightmap_HDR"))), Vector4f(5, 1, 0, 0));
    EXPECT_EQ(sheet.GetVector(sheet.FindVector(GetShaderPropertyID("reder_DynamicLightmap_HDR"))), Vector4f(1, 0.4545454f, 0, 0));
}

// Without a graphics device the world matrix has nowhere to go, and nothing is touched.
TEST(LightmapBindingTest, TheWorldMatrixNeedsADevice)
{
    ASSERT_EQ(GetGfxDevice(), nullptr);
    SetDeviceWorldMatrix(Matrix4x4f::identity, 1);
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(1, 2, 3));
    SetDeviceWorldMatrix(moved, 1);
    EXPECT_EQ(device.GetWorldMatrix(), moved);
    SetGfxDevice(nullptr);
}
