#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
struct SamplerCase
{
    int minAniso, maxAniso;
    int filter, aniso;
    bool mips;
    int expectedFilter, expectedAniso;
};

// Applies the settings to ID 7 as a 2D power-of-two texture and answers what the device got.
GfxSamplerParams ApplySamplerCase(TextureTestDevice& device, const GLTextureSettings& settings, bool mips, int dimension = 2, bool npot = false)
{
    device.samplers.clear();
    settings.Apply(device, 7, dimension, mips, 0, 2, npot);
    EXPECT_EQ(device.samplers.size(), 1u);
    return device.samplers.empty() ? GfxSamplerParams() : device.samplers.back().params;
}
} // namespace

using SamplerSettingsTest = TextureTest;

TEST_F(SamplerSettingsTest, FilterAndAnisotropyFollowTheLimits)
{
    const SamplerCase cases[] = {
        {1, 16, 1, 0, true, 1, 1},  {1, 16, 1, 8, true, 1, 8},   {1, 16, 1, 32, true, 1, 16}, {1, 16, 0, 8, true, 0, 1},
        {9, 16, 1, 1, true, 1, 9},  {9, 16, 0, 1, true, 0, 1},   {9, 16, 1, 0, true, 1, 1},   {1, 16, 2, 1, false, 1, 1},
        {1, 16, 2, 1, true, 2, 1},
    };
    for (const SamplerCase& c : cases)
    {
        SetGlobalAnisoLimits(c.minAniso, c.maxAniso);
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        const GfxSamplerParams params = ApplySamplerCase(device, settings, c.mips);
        EXPECT_EQ(params.filter, c.expectedFilter) << c.minAniso << " " << c.filter << " " << c.aniso;
        EXPECT_EQ(params.anisoLevel, c.expectedAniso) << c.minAniso << " " << c.filter << " " << c.aniso;
    }
}

TEST_F(SamplerSettingsTest, LimitsOutOfRangeAreLoggedAndKept)
{
    SetGlobalAnisoLimits(0, 20);
    EXPECT_TRUE(log.HasMessage("gUserMinAniso < 1"));
    EXPECT_TRUE(log.HasMessage("gUserMaxAniso > 16"));
    GLTextureSettings settings;
    settings.m_Aniso = 4;
    EXPECT_EQ(ApplySamplerCase(device, settings, true).anisoLevel, 4);
    settings.m_Aniso = 30;
    EXPECT_EQ(ApplySamplerCase(device, settings, true).anisoLevel, 20);
}

TEST_F(SamplerSettingsTest, WrapModesAdaptToTheDevice)
{
    GetGraphicsCaps().hasMirrorOnce = false;   // a device without mirror-once wrapping, as Metal
    GLTextureSettings settings;
    settings.m_WrapU = 3;
    settings.m_WrapW = 3;
    for (int pass = 0; pass < 2; ++pass)
    {
        const GfxSamplerParams params = ApplySamplerCase(device, settings, true);
        EXPECT_EQ(params.wrapU, 2);
        EXPECT_EQ(params.wrapV, 0);
        EXPECT_EQ(params.wrapW, 2);
    }
    EXPECT_EQ(log.Count(), 2u); // the warning at each application
    EXPECT_EQ(settings.m_WrapU, 3);

    GetGraphicsCaps().hasMirrorOnce = true;
    settings.m_WrapV = 7;
    EXPECT_EQ(ApplySamplerCase(device, settings, true).wrapV, 3);

    // Partial non-power-of-two support clamps 2D textures only.
    GetGraphicsCaps().npot = 1;
    GLTextureSettings repeat;
    const GfxSamplerParams npot2D = ApplySamplerCase(device, repeat, false, 2, true);
    EXPECT_EQ(npot2D.wrapU + npot2D.wrapV + npot2D.wrapW, 3);
    EXPECT_EQ(ApplySamplerCase(device, repeat, false, 4, true).wrapU, 0);
}

TEST_F(SamplerSettingsTest, TheDeviceGetsTheTexturesKindMipsColourSpaceAndShadowMode)
{
    GLTextureSettings settings;
    device.samplers.clear();
    settings.Apply(device, 7, 4, true, 1, 0, false);
    ASSERT_EQ(device.samplers.size(), 1u);
    const GfxSamplerParams& cube = device.samplers[0].params;
    EXPECT_EQ(cube.dimension, 4);
    EXPECT_TRUE(cube.hasMipMaps);
    EXPECT_EQ(cube.colorSpace, 1);
    EXPECT_EQ(cube.shadowSamplingMode, 0);

    // A texture hands its own kind and mips, and leaves the comparison state alone.
    for (bool mips : {false, true})
    {
        Texture2D* texture = NewObject<Texture2D>();
        ASSERT_TRUE(texture->InitStorage(16, 16, 4, mips ? uint32_t(kTexCreateMips) : 0u, 1, -1));
        device.samplers.clear();
        texture->SetFilterMode(0);
        ASSERT_EQ(device.samplers.size(), 1u);
        EXPECT_EQ(device.samplers[0].params.dimension, 2);
        EXPECT_EQ(device.samplers[0].params.hasMipMaps, mips);
        EXPECT_EQ(device.samplers[0].params.shadowSamplingMode, 2);
    }
}

TEST_F(SamplerSettingsTest, AnisotropicModeReappliesEveryTexture)
{
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(16, 16, 4, kTexCreateMips, 1, -1));
    texture->GetSettings().m_Aniso = 8;
    device.samplers.clear();
    SetAnisotropicMode(0, false);
    ASSERT_EQ(device.samplers.size(), 1u);
    EXPECT_EQ(device.samplers[0].params.anisoLevel, 1);
    texture->GetSettings().m_Aniso = 1;
    SetAnisotropicMode(2, false);
    EXPECT_EQ(device.samplers.back().params.anisoLevel, 9);
    device.samplers.clear();
    SetAnisotropicMode(2, false);
    EXPECT_TRUE(device.samplers.empty());
}

TEST_F(SamplerSettingsTest, SettersReapplyOnlyOnChange)
{
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(16, 16, 4, 0, 1, -1));
    texture->SetWrapMode(1);
    ASSERT_EQ(device.samplers.size(), 1u);
    texture->SetWrapMode(1);
    EXPECT_EQ(device.samplers.size(), 1u);
    texture->GetSettings().m_WrapV = 0;
    texture->SetWrapMode(1);
    EXPECT_EQ(device.samplers.size(), 2u);
    EXPECT_EQ(device.samplers.back().params.wrapV, 1);
}

TEST_F(SamplerSettingsTest, CleanedUpTexturesLeaveTheMapAndTheGlobalProperties)
{
    CreateGlobalShaderState();
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(4, 4, 4, 0, 1, -1));
    texture->UploadImages();
    const TextureID id = texture->GetTextureID();
    ShaderPropertySheet& globals = GetGlobalShaderPassContext()->properties;
    const int32_t name = GetShaderPropertyID("_CleanedUpTexture");
    const int32_t padded = GetShaderPropertyID("_CleanedUpPaddedCopy");
    globals.SetTexture(name, int32_t(id), kTexDim2D, 0);
    globals.SetTexture(padded, int32_t(texture->GetSecondTextureID()), kTexDim2D, 0);
    EXPECT_EQ(LookupTextureByID(id), texture);
    DestroyObject(texture);
    EXPECT_EQ(LookupTextureByID(id), nullptr);
    EXPECT_EQ(globals.GetTextureEntryAtOffset(globals.FindTextureOffset(name)).textureID, 0);
    EXPECT_EQ(globals.GetTextureEntryAtOffset(globals.FindTextureOffset(padded)).textureID, 0);
    RenderTexture* target = NewObject<RenderTexture>();
    globals.SetTexture(padded, int32_t(target->GetSecondaryTextureID()), kTexDim2D, 0);
    DestroyObject(target);
    EXPECT_EQ(globals.GetTextureEntryAtOffset(globals.FindTextureOffset(padded)).textureID, 0) << "nor a render texture's depth texture";
    DestroyGlobalShaderState();
}
