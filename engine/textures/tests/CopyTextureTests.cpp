// Graphics.CopyTexture and Graphics.ConvertTexture over the recording device: refusals, the CPU
// copies of readable textures and the device copies with their arguments.
#include <string>
#include <vector>
#include "engine/core/text/StringFormat.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/TextureRenderServices.h"
#include "engine/textures/tests/TextureFixture.h"

class CopyTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTexture = true;
        caps.shaderCaps |= 0x400;
        caps.maxTextureArraySlices = 16;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.copyTextureSupport = 31;
        caps.formatCaps[8] = ~0u;   // RGBA8 UNorm renders
    }
    void TearDown() override
    {
        GetTextureRenderServices() = TextureRenderServices();
        TextureTest::TearDown();
    }

    // A readable texture whose every byte is `fill`.
    static Texture2D* Make2D(int width, int height, int32_t format, uint8_t fill, uint32_t flags = 0)
    {
        Texture2D* texture = NewObject<Texture2D>();
        texture->InitStorage(width, height, format, flags, 1, -1);
        ImageReference level;
        texture->GetImageReference(level, 0, 0);
        std::fill(texture->GetPixelData()->GetData(), texture->GetPixelData()->GetData() + texture->GetPixelData()->GetImageSize(), fill);
        texture->AwakeAfterLoad(kAwakeAfterCreation);
        return texture;
    }

    std::vector<std::string> DeviceCopies() const { return device.TraceOf({"CopyTexture", "CopyTextureElement", "CopyTextureRegion"}); }
};

TEST_F(CopyTextureTest, ATextureIsNotCopiedOntoItselfButItsElementsMayBe)
{
    Texture2D* texture = Make2D(4, 4, kTexFormatRGBA32, 1);
    EXPECT_FALSE(CopyTexture(texture, texture));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture."));
    EXPECT_FALSE(CopyTexture(texture, 0, texture, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with identical source and destination element (srcElement 0, srcMip 0, dstElement 0, dstMip 0)."));

    Texture2DArray* array = Texture2DArrayScripting::Create(4, 4, 2, uint32_t(GetGraphicsFormat(kTexFormatRGBA32, false)), false);
    ASSERT_NE(array, nullptr);
    std::fill(array->GetImageData(), array->GetImageData() + array->GetElementSize(), uint8_t(9));
    device.ClearTrace();
    EXPECT_TRUE(CopyTexture(array, 0, array, 1));
    EXPECT_EQ(array->GetImageData()[array->GetElementSize()], 9);
    EXPECT_EQ(DeviceCopies().size(), 1u);

    EXPECT_FALSE(CopyTexture(nullptr, texture));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with null source texture"));
    EXPECT_FALSE(CopyTexture(texture, 0, array, 2));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with invalid destination element index (got 2, have 2 elements/layers)"));
}

TEST_F(CopyTextureTest, WholeCopyFromAnUnreadableTextureCopiesOnTheDeviceOnly)
{
    Texture2D* unreadable = Make2D(4, 4, kTexFormatRGBA32, 7);
    unreadable->Apply(false, true);
    ASSERT_EQ(unreadable->GetPixelData(), nullptr);
    Texture2D* readable = Make2D(4, 4, kTexFormatRGBA32, 3);
    device.ClearTrace();
    EXPECT_TRUE(CopyTexture(unreadable, readable));
    EXPECT_EQ(readable->GetPixelData()->GetData()[0], 3);
    EXPECT_EQ(DeviceCopies(), std::vector<std::string>{FormatString("CopyTexture(%d, %d)", int(unreadable->GetTextureID()), int(readable->GetTextureID())).c_str()});

    // Two readable ones copy their bytes; different byte counts stop before the device.
    Texture2D* other = Make2D(4, 4, kTexFormatRGBA32, 5);
    EXPECT_TRUE(CopyTexture(other, readable));
    EXPECT_EQ(readable->GetPixelData()->GetData()[63], 5);
    Texture2D* rgb = Make2D(4, 4, kTexFormatRGB24, 5);
    device.ClearTrace();
    EXPECT_FALSE(CopyTexture(rgb, readable));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=48 dstsize=64)"));
    EXPECT_TRUE(DeviceCopies().empty());
}

// Equal byte counts are copied as bytes, different ones converted pixel by pixel.
TEST_F(CopyTextureTest, LevelCopiesCopyEqualByteCountsAndConvertOthers)
{
    Texture2D* rgba = Make2D(2, 2, kTexFormatRGBA32, 0);
    uint8_t* rgbaBytes = rgba->GetPixelData()->GetData();
    const uint8_t pixel[] = {10, 20, 30, 40};
    std::copy(pixel, pixel + 4, rgbaBytes);
    Texture2D* argb = Make2D(2, 2, kTexFormatARGB32, 0);
    ASSERT_TRUE(CopyTexture(rgba, 0, 0, argb, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(argb->GetPixelData()->GetData(), argb->GetPixelData()->GetData() + 4), std::vector<uint8_t>({10, 20, 30, 40}));

    Texture2D* rgb = Make2D(2, 2, kTexFormatRGB24, 0);
    ASSERT_TRUE(CopyTexture(rgba, 0, 0, rgb, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(rgb->GetPixelData()->GetData(), rgb->GetPixelData()->GetData() + 3), std::vector<uint8_t>({10, 20, 30}));

    // A compressed side whose bytes differ is refused with a warning, before the device copy.
    Texture2D* dxt = Make2D(4, 4, kTexFormatDXT1, 0);
    Texture2D* big = Make2D(4, 4, kTexFormatRGBA32, 0);
    device.ClearTrace();
    EXPECT_FALSE(CopyTexture(dxt, 0, 0, big, 0, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format 10)"));
    EXPECT_TRUE(DeviceCopies().empty());
}

TEST_F(CopyTextureTest, VolumeElementsAreZOffsetsInRegionsAndZeroInLevelCopies)
{
    const uint32_t rgba8 = uint32_t(GetGraphicsFormat(kTexFormatRGBA32, false));
    Texture3D* from = Texture3DScripting::Create(4, 4, 4, rgba8, false);
    Texture3D* to = Texture3DScripting::Create(4, 4, 4, rgba8, false);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    const int a = int(from->GetTextureID()), b = int(to->GetTextureID());
    device.ClearTrace();
    EXPECT_TRUE(CopyTexture(from, 2, 0, 1, 1, 2, 2, to, 3, 0, 0, 0));
    EXPECT_TRUE(CopyTexture(from, 2, 0, to, 3, 0));
    EXPECT_EQ(DeviceCopies(), (std::vector<std::string>{FormatString("CopyTextureRegion(%d, 2, 0, 1, 1, 2, 2, %d, 3, 0, 0, 0)", a, b).c_str(),
                                                        FormatString("CopyTextureElement(%d, 0, 0, %d, 0, 0)", a, b).c_str()}));
}

TEST_F(CopyTextureTest, RegionsMustFitTheLevel)
{
    Texture2D* from = Make2D(8, 4, kTexFormatRGBA32, 1, kTexCreateMips);
    Texture2D* to = Make2D(8, 4, kTexFormatRGBA32, 2, kTexCreateMips);
    EXPECT_TRUE(CopyTexture(from, 0, 1, 0, 0, 4, 2, to, 0, 1, 0, 0));
    EXPECT_EQ(to->GetPixelData()->GetData()[MipChainByteSize(8, 4, kTexFormatRGBA32, 1)], 1);
    EXPECT_EQ(to->GetPixelData()->GetData()[0], 2);
    EXPECT_FALSE(CopyTexture(from, 0, 1, 0, 0, 5, 2, to, 0, 1, 0, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with region not fitting in source element (srcX 0, srcY 0, srcWidth 5, srcHeight 2, srcMip 1)"));
    EXPECT_FALSE(CopyTexture(from, 0, 1, 0, 0, 4, 3, to, 0, 1, 0, 0));
    EXPECT_FALSE(CopyTexture(from, 0, 0, 0, 0, 2, 2, to, 0, 1, 3, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture called with region not fitting in destination element (dstX 3, dstY 0, srcWidth 2, srcHeight 2, dstMip 1)"));
    EXPECT_FALSE(CopyTexture(from, 0, 0, 0x7FFFFFFF, 0, 2, 1, to, 0, 0, 0, 0));
    EXPECT_FALSE(CopyTexture(from, 0, 0, -1, 0, 2, 1, to, 0, 0, 0, 0));
}

TEST_F(CopyTextureTest, ConvertTextureRefusesFormatsItCannotRenderAndSourcesItCannotDraw)
{
    Texture2D* source = Make2D(4, 4, kTexFormatRGBA32, 1);
    Texture2D* bgra = Make2D(4, 4, kTexFormatBGRA32, 0);
    EXPECT_FALSE(ConvertTexture(source, 0, bgra, 0));
    EXPECT_TRUE(log.HasMessage("Unsupported destination format in Graphics.ConvertTexture (14). This is likely because the device does not support this format "
                               "as a rendertarget format."));

    static int blits = 0;
    blits = 0;
    GetTextureRenderServices().blit = [](Texture&, RenderTexture&, BuiltinBlitMaterial material, uint32_t, int, float) {
        blits += material == kBlitMaterialCopy ? 1 : 100;
        return true;
    };
    Texture2D* destination = Make2D(4, 4, kTexFormatRGBA32, 0);
    device.ClearTrace();
    EXPECT_TRUE(ConvertTexture(source, 0, destination, 0));
    EXPECT_EQ(blits, 1);
    const std::vector<std::string> copies = DeviceCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find(FormatString(", 0, 0, %d, 0, 0)", int(destination->GetTextureID())).c_str()), std::string::npos);

    // A volume source has no drawing step: refused, and the temporary texture goes back.
    Texture3D* volume = Texture3DScripting::Create(4, 4, 1, uint32_t(GetGraphicsFormat(kTexFormatRGBA32, false)), false);
    device.ClearTrace();
    EXPECT_FALSE(ConvertTexture(volume, 0, destination, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.ConvertTexture called with unsupported source and destination texture types (src=3 dst=2)"));
    EXPECT_TRUE(DeviceCopies().empty());

    GetGraphicsCaps().copyTextureSupport = 15;
    EXPECT_FALSE(ConvertTexture(source, 0, destination, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.ConvertTexture is not supported on the target device."));
}
