#include <cstring>
#include <vector>
#include "engine/image/ImageReference.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/tests/TextureFixture.h"
#include "platform/linux/crunch/CrunchKit.h"

using Texture2DPixelsTest = TextureTest;

namespace
{
Texture2D* MakePixelTexture(int width, int height, int32_t format, uint32_t flags = 0)
{
    Texture2D* texture = NewObject<Texture2D>();
    EXPECT_TRUE(texture->InitStorage(width, height, format, flags, 1, -1));
    return texture;
}
} // namespace

TEST_F(Texture2DPixelsTest, ImageAndMipChecksLogTheirOwnMessages)
{
    Texture2D* texture = MakePixelTexture(8, 8, kTexFormatRGBA32, kTexCreateMips);
    texture->SetPixel(1, 0, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_TRUE(log.HasMessage("SetPixel called on an undefined image (valid values are 0 - 0"));
    ColorRGBAf out[4];
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 4, out, 0));
    EXPECT_TRUE(log.HasMessage("Invalid mip level"));
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, out, 2));
    EXPECT_TRUE(log.HasMessage("GetPixels called on an undefined image (valid values are 0 - 0"));

    // Written pixels read back; the write made the record private.
    texture->SetPixel(0, 2, 3, ColorRGBAf(1, 0, 0, 1));
    ColorRGBA32 pixel;
    ASSERT_TRUE(texture->GetPixels32(2, 3, 1, 1, 0, &pixel, 0));
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(texture->GetRawTextureData().size(), 8u * 8 * 4 + 4 * 4 * 4 + 2 * 2 * 4 + 4);
}

TEST_F(Texture2DPixelsTest, UnreadableTexturesAnswerWhiteAndLogOnce)
{
    Texture2D* texture = MakePixelTexture(4, 4, kTexFormatRGBA32);
    texture->Apply(false, true);
    log.Clear();
    ColorRGBAf out;
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 4, 0, &out, 0));   // nothing to read: no message
    EXPECT_EQ(log.Count(), 0u);
    for (int i = 0; i < 2; ++i)
    {
        const ColorRGBAf color = texture->GetPixelBilinear(0, 0.5f, 0.5f);
        EXPECT_EQ(color.r + color.g + color.b + color.a, 4.0f);
    }
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Texture '' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
                               "the Texture Import Settings."));
    EXPECT_TRUE(texture->GetRawTextureData().empty());
}

TEST_F(Texture2DPixelsTest, WholeLevelsOfCompressedDataDecodeThroughWholeBlocks)
{
    Texture2D* texture = MakePixelTexture(10, 10, kTexFormatPVRTC_RGBA4);
    const TexturePixelData& data = *texture->GetPixelData();
    for (uint64_t i = 0; i < data.GetImageSize(); ++i)
        data.GetData()[i] = uint8_t(i * 37 + 11);
    std::vector<ColorRGBA32> pixels(100);
    EXPECT_FALSE(texture->GetLevelPixels32(0, pixels.data(), 99));
    EXPECT_TRUE(log.HasMessage("GetPixels32 failed: insufficent pixel buffer size (99), must be at least 10 x 10"));
    ASSERT_TRUE(texture->GetLevelPixels32(0, pixels.data(), 100));
    std::vector<ColorRGBA32> whole(16 * 16);
    ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, 10, 10, data.GetData(), 16, 16, whole.data()));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(std::memcmp(&pixels[size_t(y * 10 + x)], &whole[size_t(y * 16 + x)], 4), 0) << x << "," << y;

    Texture2D* small = MakePixelTexture(6, 6, kTexFormatPVRTC_RGBA4);
    EXPECT_FALSE(small->GetLevelPixels32(0, pixels.data(), 63));
    EXPECT_TRUE(log.HasMessage("GetPixels32 failed: insufficent pixel buffer size (63), must be at least 8 x 8"));
    EXPECT_TRUE(small->GetLevelPixels32(0, pixels.data(), 64));
}

TEST_F(Texture2DPixelsTest, SetPixels32AcceptsItsFormatsOnly)
{
    std::vector<ColorRGBA32> colors(16, ColorRGBA32(10, 20, 30, 40));
    Texture2D* r8 = MakePixelTexture(4, 4, kTexFormatR8);
    r8->SetPixels32(0, colors.data(), 16);
    EXPECT_EQ(r8->GetPixelData()->GetData()[5], 10);
    r8->SetPixels32(0, colors.data(), 15);
    EXPECT_TRUE(log.HasMessage("SetPixels32 called with invalid number of pixels in the array"));
    MakePixelTexture(4, 4, kTexFormatRGBA4444)->SetPixels32(0, colors.data(), 16);
    EXPECT_TRUE(log.HasMessage("SetPixels32 can only be called on a RGBA32, BGRA32, ARGB32, RGB24, BGR24 or Alpha8 texture but is being called on "
                               "TextureFormat(13)"));
}

TEST_F(Texture2DPixelsTest, ReadPixelsClipsToTheSourceAndTheTexture)
{
    Texture2D* texture = MakePixelTexture(128, 16, kTexFormatRGBA32);
    device.ClearTrace();
    texture->ReadPixels(0, -10, 0, 100, 8, 0, 0, 0);
    EXPECT_EQ(device.TraceOf({"ReadPixels"}), std::vector<std::string>{"ReadPixels(#1, 0, 0, 90, 8, 0, 0)"});
    texture->ReadPixels(0, 0, 0, 100, 8, 100, 0, 0);
    EXPECT_EQ(device.TraceOf({"ReadPixels"}).back(), "ReadPixels(#1, 0, 0, 28, 8, 100, 0)");
    texture->ReadPixels(0, 0, 0, 4, 4, 128, 0, 0);
    EXPECT_TRUE(log.HasMessage("Trying to read pixels out of bounds"));
    MakePixelTexture(4, 4, kTexFormatR8)->ReadPixels(0, 0, 0, 4, 4, 0, 0, 0);
    EXPECT_TRUE(log.HasMessage("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf"));
}

TEST_F(Texture2DPixelsTest, RawDataHoldsEveryLevelOfTheFirstImage)
{
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(4, 4, kTexFormatRGBA32, kTexCreateMips, 1, 3));
    EXPECT_EQ(texture->GetRawTextureData().size(), 84u);
}

TEST_F(Texture2DPixelsTest, WritesNeverReachARecordSharedWithAnotherTexture)
{
    Texture2D* writer = MakePixelTexture(4, 4, kTexFormatRGBA32);
    Texture2D* sharer = MakePixelTexture(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(sharer->SetPixelData(const_cast<TexturePixelData*>(writer->GetPixelData())));
    const ColorRGBAf red(1, 0, 0, 1);
    writer->SetPixels(0, 0, 1, 1, 1, &red, 0, 0);
    writer->SetPixel(0, 1, 0, red);
    EXPECT_NE(writer->GetPixelData(), sharer->GetPixelData());
    ColorRGBA32 pixels[2];
    ASSERT_TRUE(sharer->GetPixels32(0, 0, 2, 1, 0, pixels, 0));
    EXPECT_EQ(pixels[0].r, 205);
    EXPECT_EQ(pixels[1].r, 205);
    ASSERT_TRUE(writer->GetPixels32(0, 0, 2, 1, 0, pixels, 0));
    EXPECT_EQ(pixels[0].r, 255);
    EXPECT_EQ(pixels[1].r, 255);
}

namespace
{
// Any texture copies its first image into an image through the base; kinds without CPU pixels
// (render textures) and a texture whose pixels went with its upload answer false.
TEST_F(Texture2DPixelsTest, CopyToImageCarriesTheFirstImagesTopLevel)
{
    Texture2D* texture = MakePixelTexture(4, 4, kTexFormatRGBA32);
    texture->SetPixel(0, 1, 2, ColorRGBAf(1, 0, 0, 1));
    const Texture& base = *texture;
    ImageBuffer copy(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(base.CopyToImage(copy, CopyMode::Copy));
    EXPECT_EQ(copy.GetRowPtr(2)[4], 255);
    EXPECT_EQ(copy.GetRowPtr(2)[5], 0);

    texture->SetIsReadable(false);
    texture->UploadImages();
    EXPECT_FALSE(base.CopyToImage(copy, CopyMode::Copy));
    RenderTexture* target = NewObject<RenderTexture>(kMemTexture);
    EXPECT_FALSE(static_cast<const Texture&>(*target).CopyToImage(copy, CopyMode::Copy));
}
} // namespace

namespace
{
// A stored 4 x 4 texture whose one ETC block (individual mode, one 4-bit colour, table 0, every
// pixel index 0) is crunched by the platform's kit: every pixel is the colour x 17 + 2.
Texture2D* ReadCrunchedETCTexture(uint32_t r4, uint32_t g4, uint32_t b4)
{
    const uint64_t word = uint64_t(r4) << 60 | uint64_t(r4) << 56 | uint64_t(g4) << 52 | uint64_t(g4) << 48 | uint64_t(b4) << 44 | uint64_t(b4) << 40;
    uint8_t block[8];
    for (int i = 0; i < 8; ++i)
        block[i] = uint8_t(word >> (56 - 8 * i));
    std::vector<uint8_t> crunched;
    EXPECT_TRUE(EncodeCrunchedTexture(10, 4, 4, 1, 1, block, sizeof(block), crunched));
    Texture2D* source = MakePixelTexture(4, 4, kTexFormatRGBA32);
    dynamic_array<uint8_t> plain(kMemTempAlloc);
    EXPECT_TRUE(WriteObjectToBytes(*source, plain, 0));
    // Name, fallback and downscale take 12 bytes; the image size is at 20, the format at 24 and
    // the image data's size at 80, its bytes from 84, then the streaming record.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(plain.begin(), plain.begin() + 84);
    const int32_t size = int32_t(crunched.size()), format = kTexFormatETC_RGB4Crunched;
    std::memcpy(bytes.data() + 20, &size, 4);
    std::memcpy(bytes.data() + 24, &format, 4);
    std::memcpy(bytes.data() + 80, &size, 4);
    for (uint8_t byte : crunched)
        bytes.push_back(byte);
    bytes.resize_initialized((bytes.size() + 3) / 4 * 4 + 12, 0);
    Texture2D* texture = NewObject<Texture2D>();
    EXPECT_TRUE(ReadObjectFromBytes(*texture, bytes, 0));
    return texture;
}

// Whole-level reads decrunch (sprite outlines and particle shapes read textures so); rectangle
// reads refuse crunched data with the script-facing message.
TEST_F(Texture2DPixelsTest, AWholeLevelReadDecrunchesWhereARectangleReadRefuses)
{
    SetCrunchDecoder(&GetCrunchKitDecoder());
    Texture2D* texture = ReadCrunchedETCTexture(3, 5, 7);
    std::vector<ColorRGBA32> pixels(16);
    ASSERT_TRUE(texture->GetLevelPixels32(0, pixels.data(), 16));
    EXPECT_EQ(pixels[0], ColorRGBA32(3 * 17 + 2, 5 * 17 + 2, 7 * 17 + 2, 255));
    EXPECT_EQ(pixels[15], pixels[0]);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 4, 0, pixels.data(), 0));
    EXPECT_TRUE(log.HasMessage("Texture '' is crunch compressed, crunch compressed textures can not be accessed from scripts. You can disable crunch "
                               "compression in the Texture Import Settings."));
    SetCrunchDecoder(nullptr);
}
} // namespace
