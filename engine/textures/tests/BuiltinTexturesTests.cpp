#include <cstring>
#include "engine/gfx/GfxDevice.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
constexpr int kR16Graphics = 21;

class BuiltinTexturesTest : public TextureTest
{
protected:
    void TearDown() override
    {
        ResetBuiltinTextures();
        TextureTest::TearDown();
    }

    static Texture2D* Find(const char* name)
    {
        dynamic_array<Object*> textures(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Texture2D>(), textures, false);
        for (Object* object : textures)
            if (std::strcmp(object->GetName(), name) == 0)
                return static_cast<Texture2D*>(object);
        return nullptr;
    }

    static const uint8_t* Pixels(const char* name, int level = 0)
    {
        Texture2D* texture = Find(name);
        if (texture == nullptr || texture->GetPixelData() == nullptr)
            return nullptr;
        return texture->GetPixelData()->GetData() + texture->GetPixelData()->GetLevelOffset(level);
    }
};

TEST_F(BuiltinTexturesTest, ColoursKeepTheirAlphaAndRedHasThreeMips)
{
    CreateBuiltinTextures();
    struct Case
    {
        const char* name;
        uint8_t alpha;
    };
    for (const Case& c : {Case{"RederBlack", 0}, Case{"RederRed", 0}, Case{"RederGrey", 127}, Case{"RederDefault2D", 128}, Case{"RederWhite", 255}})
    {
        const uint8_t* pixel = Pixels(c.name);
        ASSERT_NE(pixel, nullptr) << c.name;
        EXPECT_EQ(pixel[3], c.alpha) << c.name;
    }
    EXPECT_EQ(Find("RederRed")->GetMipLevelCount(), 3);
    const uint8_t* smallest = Pixels("RederRed", 2);
    EXPECT_EQ(std::vector<uint8_t>(smallest, smallest + 4), (std::vector<uint8_t>{255, 0, 0, 0}));
    EXPECT_EQ(Find("RederNormalMap")->GetHideFlags(), 125u);
    EXPECT_EQ(GetBlackCubeTexture()->GetHideFlags(), 61u);
}

TEST_F(BuiltinTexturesTest, AttenuationStartsAtOneAndEndsAtZeroInEveryFormat)
{
    struct Case
    {
        int format;
        int bytes;
        uint32_t one;
    };
    for (const Case& c : {Case{1, 1, 255}, Case{9, 2, 65535}, Case{15, 2, FloatToHalfAwayFromZero(1.0f)}, Case{17, 8, FloatToHalfAwayFromZero(1.0f)}})
    {
        GetGraphicsCaps().attenuationTextureFormat = c.format;
        GetGraphicsCaps().formatCaps[GetGraphicsFormat(c.format, false)] = ~0u;
        CreateBuiltinTextures();
        Texture2D* attenuation = GetAttenuationTexture();
        ASSERT_EQ(attenuation->GetTextureFormat(), c.format);
        const uint8_t* data = attenuation->GetPixelData()->GetData();
        uint32_t first = 0, last = 0;
        std::memcpy(&first, data, std::min(c.bytes, 2));
        std::memcpy(&last, data + 1023 * c.bytes, std::min(c.bytes, 2));
        EXPECT_EQ(first, c.one) << c.format;
        EXPECT_EQ(last, 0u) << c.format;
        ResetBuiltinTextures();
    }
    GetGraphicsCaps().attenuationTextureFormat = 5;
    CreateBuiltinTextures();
    EXPECT_TRUE(log.HasMessage("TextureFormat 5 is not supported as attenuation texture, falling back to Alpha8"));
    EXPECT_EQ(GetAttenuationTexture()->GetTextureFormat(), 1);
}

TEST_F(BuiltinTexturesTest, HaloAndDitherMaskHoldTheirShapes)
{
    CreateBuiltinTextures();
    const uint8_t* halo = Pixels("RederHalo");
    for (int y : {31, 32})
        for (int x : {31, 32})
            EXPECT_EQ(halo[y * 64 + x], 255);
    for (int y : {0, 63})
        for (int x : {0, 63})
            EXPECT_EQ(halo[y * 64 + x], 0);

    const uint8_t* dither = Pixels("RederDitherMask2D");
    const auto setInRows = [dither](int firstRow) {
        int count = 0;
        for (int i = 0; i < 16; ++i)
            count += dither[firstRow * 4 + i] == 255 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(setInRows(0), 0);
    EXPECT_EQ(setInRows(60), 16);
    EXPECT_EQ(setInRows(28), 7);
    EXPECT_EQ(setInRows(32), 9);
}

TEST_F(BuiltinTexturesTest, DefaultsPerDimensionAndBuiltinParameters)
{
    GetGraphicsCaps().has3DTexture = false;
    CreateBuiltinTextures();
    const BuiltinShaderParamValues& params = device.GetBuiltinParams();
    EXPECT_EQ(params.textures[18].textureID, 0);   // "_DitherMaskLOD" needs 3D textures
    EXPECT_EQ(GetDefaultTextureID(3), 0u);
    EXPECT_EQ(params.textures[0].textureID, int32_t(GetWhiteTexture()->GetTextureID()));
    EXPECT_EQ(params.textures[10].textureDimension, 4);
    EXPECT_EQ(params.textures[19].textureID, int32_t(Find("RederDitherMask2D")->GetTextureID()));

    EXPECT_EQ(GetDefaultTextureID(1), Find("RederDefault2D")->GetTextureID());
    EXPECT_EQ(GetDefaultTexEnv(1, false)->textureID, 0);
    EXPECT_EQ(GetDefaultTexEnv(2, true)->textureID, int32_t(GetDefaultTextureID(2)));
    EXPECT_EQ(GetDefaultTexEnv(4, false)->textureDimension, 4);

    // What program binding falls back to for an unset or mismatched texture.
    EXPECT_EQ(GetDefaultTextureIDForDimension(2), GetDefaultTextureID(2));
    EXPECT_EQ(GetDefaultTextureIDForDimension(4), GetDefaultTextureID(4));
    EXPECT_EQ(GetDefaultTexturePropertyValue(4, false).textureDimension, 4);
    EXPECT_EQ(GetDefaultTexturePropertyValue(2, true).textureID, int32_t(GetDefaultTextureID(2)));
    EXPECT_EQ(GetDefaultTexturePropertyValue(2, true).multisampled, 1);
    ResetBuiltinTextures();
    EXPECT_EQ(GetDefaultTextureIDForDimension(2), 0u);
}

TEST_F(BuiltinTexturesTest, ASecondCreationMakesNothingAndR16DecidesTheLookupFormats)
{
    GetGraphicsCaps().formatCaps[kR16Graphics] = 1u;
    CreateBuiltinTextures();
    dynamic_array<Object*> before(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), before, false);
    CreateBuiltinTextures();
    dynamic_array<Object*> after(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), after, false);
    EXPECT_EQ(before.size(), after.size());
    EXPECT_EQ(Find("RederNHxRoughness")->GetTextureFormat(), 9);
    EXPECT_EQ(GetAttenuationTexture()->GetTextureFormat(), 9);
}
} // namespace
