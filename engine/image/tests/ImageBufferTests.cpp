#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureFormat.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

namespace
{
// Pixel (x, y) of an RGBA32 image holds (x, y, 10x + y, 255) so copies show where they read.
void FillImageBufferCoordinates(ImageReference& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(10 * x + y);
            p[3] = 255;
        }
}
} // namespace

TEST(ImageBuffer, ViewsOfInvalidShapesHaveNoPixels)
{
    uint8_t pixels[64] = {};
    EXPECT_FALSE(ImageReference(0, 5, 0, kTexFormatRGBA32, pixels).IsValid());
    EXPECT_EQ(ImageReference(4, 4, 8, kTexFormatDXT1, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(4, 4, 4, kTexFormatLuminance8, pixels).GetImageData(), nullptr);

    ImageBuffer image(8, 8, kTexFormatRGBA32);
    ImageReference clipped = image.GetSubImage(-3, 2, 10, 10);
    EXPECT_EQ(clipped.GetWidth(), 8);
    EXPECT_EQ(clipped.GetHeight(), 6);
    EXPECT_EQ(clipped.GetImageData(), image.GetRowPtr(2));
    ImageReference outside = image.GetSubImage(9, 0, 4, 4);
    EXPECT_EQ(outside.GetWidth(), 0);
    EXPECT_EQ(outside.GetImageData(), nullptr);
}

TEST(ImageBuffer, SetDimensionsKeepsALargeEnoughBlockUnlessExact)
{
    ImageBuffer image(16, 16, kTexFormatRGBA32);
    uint8_t* block = image.GetImageData();
    image.SetDimensions(8, 8, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), block);
    EXPECT_EQ(image.GetRowBytes(), 32);

    ImageBuffer exact(16, 16, kTexFormatRGBA32);
    exact.SetDimensions(8, 8, kTexFormatRGBA32, true);
    ASSERT_NE(exact.GetImageData(), nullptr);
    // The padding behind the pixels is zero.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(exact.GetImageData()[8 * 32 + i], 0);

    // A row longer than 32-bit row bytes hold gets no pixels instead of a wrapped size.
    ImageBuffer huge(0x40000000, 2, kTexFormatRGBAFloat);
    EXPECT_EQ(huge.GetImageData(), nullptr);
}

TEST(ImageBuffer, CopyWritesOnlyTheOverlap)
{
    ImageBuffer source(4, 4, kTexFormatRGBA32);
    FillImageBufferCoordinates(source);
    ImageBuffer destination(2, 8, kTexFormatRGBA32);
    std::memset(destination.GetImageData(), 0xEE, 2 * 8 * 4);
    destination.CopyImage(source, CopyMode::Copy);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x)
        {
            const uint8_t* p = destination.GetRowPtr(y) + x * 4;
            if (y < 4)
                EXPECT_EQ(p[2], 10 * x + y);
            else
                EXPECT_EQ(p[2], 0xEE);
        }

    // Conversion on the way: RGBA32 into BGR24, and a positioned copy that falls partly outside.
    ImageBuffer bgr(4, 4, kTexFormatBGR24);
    bgr.CopyImage(source, CopyMode::Copy);
    EXPECT_EQ(bgr.GetRowPtr(3)[3 * 3 + 0], 10 * 3 + 3);
    ImageBuffer placed(4, 4, kTexFormatRGBA32);
    std::memset(placed.GetImageData(), 0, 64);
    placed.CopyImageAt(-2, 3, source);
    EXPECT_EQ(placed.GetRowPtr(3)[0], 2);   // source column 2, row 0
    EXPECT_EQ(placed.GetRowPtr(3)[1 * 4], 3);
    EXPECT_EQ(placed.GetRowPtr(2)[0], 0);
}

TEST(ImageBuffer, FlipAndFill)
{
    ImageBuffer image(2, 3, kTexFormatRGBA32);
    FillImageBufferCoordinates(image);
    image.FlipVertically();
    EXPECT_EQ(image.GetRowPtr(0)[1], 2);
    EXPECT_EQ(image.GetRowPtr(2)[1], 0);
    image.FillWithColor(ColorRGBA32(9, 8, 7, 6), 2);   // alpha only
    EXPECT_EQ(ReadPixelColor32(image.GetRowPtr(1), kTexFormatRGBA32), ColorRGBA32(0, 1, 1, 6));

    LogCapture log;
    ImageBuffer floats(2, 2, kTexFormatRGBAFloat);
    floats.FillWithColor(ColorRGBA32(1, 1, 1, 1), 3);
    EXPECT_TRUE(log.HasMessage("Clearing float images not supported in player"));
}

TEST(ImageBuffer, HighQualityScaleMatchesMitchellOnBothAxesWhenShrinking)
{
    ImageBuffer source(64, 64, kTexFormatRGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 4; ++x)
            source.GetRowPtr(y)[x] = uint8_t((x * 7 + y * 13) ^ (x * y));
    ImageBuffer scaled(32, 16, kTexFormatRGBA32);
    scaled.CopyImage(source, CopyMode::HighQualityScale);
    std::vector<uint8_t> expected(32 * 16 * 4);
    stbir_resize(source.GetImageData(), 64, 64, 256, expected.data(), 32, 16, 128, STBIR_TYPE_UINT8, 4, STBIR_ALPHA_CHANNEL_NONE,
                 STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL,
                 STBIR_COLORSPACE_LINEAR, nullptr);
    EXPECT_EQ(std::memcmp(scaled.GetImageData(), expected.data(), expected.size()), 0);
}

TEST(ImageBuffer, HighQualityScaleWorkingFormats)
{
    // RHalf has no working format: the destination stays as it was.
    ImageBuffer halfSource(64, 64, kTexFormatRHalf);
    std::memset(halfSource.GetImageData(), 0x3C, 64 * 64 * 2);
    ImageBuffer halfDestination(32, 32, kTexFormatRHalf);
    std::memset(halfDestination.GetImageData(), 0x11, 32 * 32 * 2);
    halfDestination.CopyImage(halfSource, CopyMode::HighQualityScale);
    EXPECT_EQ(halfDestination.GetImageData()[0], 0x11);

    // ARGB4444 goes through ARGB32: a flat colour stays that colour.
    ImageBuffer packed(8, 8, kTexFormatARGB4444);
    for (int i = 0; i < 64; ++i)
        WritePixelColor(packed.GetImageData() + i * 2, kTexFormatARGB4444, ColorRGBAf(1.0f, 0.0f, 2.0f / 3.0f, 1.0f));
    ImageBuffer smaller(4, 4, kTexFormatARGB4444);
    smaller.CopyImage(packed, CopyMode::HighQualityScale);
    EXPECT_EQ(ReadPixelColor32(smaller.GetRowPtr(3) + 6, kTexFormatARGB4444), ColorRGBA32(255, 0, 170, 255));

    // Float images resample with a kernel that never goes negative: a step stays within its range.
    ImageBuffer step(16, 1, kTexFormatRGBAFloat);
    for (int x = 0; x < 16; ++x)
        WritePixelColor(step.GetRowPtr(0) + x * 16, kTexFormatRGBAFloat, x < 8 ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1));
    ImageBuffer stepDown(5, 1, kTexFormatRGBAFloat);
    stepDown.CopyImage(step, CopyMode::HighQualityScale);
    for (int x = 0; x < 5; ++x)
    {
        float r = ReadPixelColor(stepDown.GetRowPtr(0) + x * 16, kTexFormatRGBAFloat).r;
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(ImageBuffer, GenerateMipLevelsIn2DAnd3D)
{
    // 4x1 RGBA32: levels 2x1 and 1x1 average neighbours.
    uint8_t row[4 * 4 + 2 * 4 + 4] = {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 50, 50, 50, 50};
    GenerateMipLevels(row, 4, 1, 1, kTexFormatRGBA32);
    EXPECT_EQ(row[16], 50);
    EXPECT_EQ(row[20], 125);
    EXPECT_EQ(row[24], 87);   // (50 x 128 + 125 x 128) >> 8 truncates 87.5

    // 2x2x4 R8-like bytes (Alpha8): level 1 is 1x1x2 from slices 0+1 and 2+3, level 2 is 1x1x1.
    uint8_t volume[16 + 2 + 1] = {10, 10, 10, 10, 30, 30, 30, 30, 100, 100, 100, 100, 200, 200, 200, 200};
    GenerateMipLevels(volume, 2, 2, 4, kTexFormatAlpha8);
    EXPECT_EQ(volume[16], 20);
    EXPECT_EQ(volume[17], 150);
    EXPECT_EQ(volume[18], 85);

    // Half slices average in float and round back.
    uint16_t halves[2 + 1] = {FloatToHalfAwayFromZero(1.0f), FloatToHalfAwayFromZero(2.0f)};
    GenerateMipLevels(reinterpret_cast<uint8_t*>(halves), 1, 1, 2, kTexFormatRHalf);
    EXPECT_EQ(HalfToFloat(halves[2]), 1.5f);

    LogCapture log;
    GenerateMipLevels(row, 0, 4, 1, kTexFormatRGBA32);
    EXPECT_TRUE(log.HasMessage("Invalid width (0) or height (4) used for creating mipmaps."));
}

TEST(ImageBuffer, EdgeExtensionAndCompressedBlockCopies)
{
    ImageBuffer image(4, 3, kTexFormatRGBA32);
    FillImageBufferCoordinates(image);
    ExtendEdgePixels(image, 2, 2);
    EXPECT_EQ(image.GetRowPtr(0)[3 * 4], 1);       // column 1 repeated
    EXPECT_EQ(image.GetRowPtr(2)[0 * 4 + 1], 1);   // row 1 repeated
    EXPECT_EQ(image.GetRowPtr(2)[3 * 4 + 2], 11);  // the corner is pixel (1, 1)

    // A 5x5 DXT1 image (2x2 blocks) into 12x8 (3x2 blocks) with zero fill.
    std::vector<uint8_t> source(4 * 8);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> destination(6 * 8, 0xEE);
    CopyCompressedImageBlocks(kTexFormatDXT1, source.data(), 5, 5, destination.data(), 12, 8, true);
    EXPECT_EQ(destination[0], 1);
    EXPECT_EQ(destination[16], 0);
    EXPECT_EQ(destination[24], 17);
    EXPECT_EQ(destination[47], 0);
}

TEST(ImageBuffer, ReshapeCarriesTheContentsAndAssignCopiesTheShape)
{
    ImageBuffer image(2, 2, kTexFormatRGBA32);
    FillImageBufferCoordinates(image);
    image.Reshape(4, 4, kTexFormatRGB24, CopyMode::PointScale);
    EXPECT_EQ(image.GetRowBytes(), 12);
    EXPECT_EQ(image.GetRowPtr(3)[3 * 3 + 2], 11);   // pixel (1, 1) of the 2x2 source

    ImageBuffer copy;
    copy.Assign(image, true);
    EXPECT_EQ(copy.GetFormat(), kTexFormatRGB24);
    EXPECT_EQ(std::memcmp(copy.GetImageData(), image.GetImageData(), 4 * 12), 0);
}
