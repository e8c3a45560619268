#include "engine/core/color/ColorUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture2D.h"
#include "gtest/gtest.h"

namespace
{
// A scene's baked lightmaps decide how shaders decode every lightmap: the render loops write the
// first one's decode values into "reder_Lightmap_HDR".
TEST(LightmapDecodeTest, BakedLightmapsDecodeByTheirEncodingAndColourSpace)
{
    struct Case
    {
        int32_t format;
        int32_t textureColorSpace;
        int32_t activeColorSpace;
        Vector4f decode;
    };
    const Case cases[] = {
        {2, 1, 0, Vector4f(5, 1, 0, 1)},           // RGBM, gamma rendering
        {2, 1, 1, Vector4f(34.493244f, 2.2f, 0, 1)}, // RGBM, sRGB data in linear rendering
        {2, 0, 1, Vector4f(5, 1, 0, 1)},           // RGBM stored linear
        {1, 1, 0, Vector4f(2, 1, 0, 0)},           // double LDR
        {1, 1, 1, Vector4f(4.5947938f, 1, 0, 0)},  // double LDR, sRGB data in linear rendering
        {8, 0, 1, Vector4f(1, 1, 0, 0)},           // full HDR needs no decoding
    };
    Texture2D* lightmap = NewObject<Texture2D>();
    lightmap->ResetToDefaults();
    lightmap->InitStorage(4, 4, 4, 0, 1, 1);
    for (const Case& c : cases)
    {
        static int32_t s_ColorSpace;
        s_ColorSpace = c.activeColorSpace;
        SetActiveColorSpaceQuery([] { return s_ColorSpace; });
        lightmap->SetLightmapFormat(c.format);
        lightmap->SetColorSpaceNoApply(c.textureColorSpace);
        LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized(1);
        lightmaps[0].m_Lightmap = lightmap;
        ASSERT_TRUE(settings->AppendLightmaps(1, lightmaps));

        ShaderPassContext context;
        SetLightmapDecodeValues(settings->GetLightmapDecodeValues(), settings->GetRealtimeLightmapDecodeValues(), context);
        const ShaderPropertySheet& sheet = context.properties;
        EXPECT_EQ(c.decode, sheet.GetVector(sheet.FindVector(GetShaderPropertyID("reder_Lightmap_HDR"))))
            << "format " << c.format << " texture space " << c.textureColorSpace << " active space " << c.activeColorSpace;
        DestroyObject(settings);
    }
    SetActiveColorSpaceQuery(nullptr);
    DestroyObject(lightmap);
}
} // namespace
