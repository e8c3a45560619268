#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/ETCDecoder.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageReference.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/RGB9E5.h"
#include "engine/image/TextureFormat.h"

namespace
{
const char* const kPixelTestWriteRefusal = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, R8, Alpha8 or one of float formats";

// An ETC2 RGB block in individual mode with both sub-blocks of one 4-bit colour, table 0 and all
// pixel indices 0: every pixel is colour x 17 + 2.
uint64_t MakePixelTestETCBlock(uint32_t r4, uint32_t g4, uint32_t b4)
{
    return uint64_t(r4) << 60 | uint64_t(r4) << 56 | uint64_t(g4) << 52 | uint64_t(g4) << 48 | uint64_t(b4) << 44 | uint64_t(b4) << 40;
}

void StorePixelTestBlock(uint8_t* out, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(word >> (56 - 8 * i));
}
} // namespace

TEST(PixelAccess, ReadsEachLayout)
{
    const uint8_t r16[2] = {0x34, 0x12};
    EXPECT_EQ(ReadPixelColor32(r16, kTexFormatR16), ColorRGBA32(0x12, 255, 255, 255));
    EXPECT_EQ(ReadPixelColor(r16, kTexFormatR16), ColorRGBAf(0x1234 / 65535.0f, 1, 1, 1));
    const uint8_t red565[2] = {0x00, 0xF8};
    EXPECT_EQ(ReadPixelColor32(red565, kTexFormatRGB565), ColorRGBA32(255, 0, 0, 255));
    const uint8_t argb[4] = {1, 2, 3, 4};
    EXPECT_EQ(ReadPixelColor32(argb, kTexFormatARGB32), ColorRGBA32(2, 3, 4, 1));
    EXPECT_EQ(ReadPixelColor32(argb, kTexFormatABGR32), ColorRGBA32(4, 3, 2, 1));
    const uint8_t a1555[2] = {0x1F, 0x80};
    EXPECT_EQ(ReadPixelColor32(a1555, kTexFormatARGB1555), ColorRGBA32(0, 0, 255, 255));

    // Round trips through the writers keep 8-bit, half and RGB9E5 values.
    struct Case { int32_t format; ColorRGBAf color; };
    const Case cases[] = {
        {kTexFormatRGBA4444, ColorRGBAf(1, 0, 1, 0)}, {kTexFormatRGBAHalf, ColorRGBAf(0.5f, -2.0f, 1024.0f, 1.0f)},
        {kTexFormatARGBFloat, ColorRGBAf(0.25f, 3.0f, -1.0f, 0.5f)}, {kTexFormatRGB9e5Float, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f)},
        {kTexFormatBGRA32, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        uint8_t pixel[16] = {};
        ASSERT_TRUE(WritePixelColor(pixel, c.format, c.color));
        EXPECT_EQ(ReadPixelColor(pixel, c.format), c.color) << c.format;
    }
}

TEST(PixelAccess, HalfAndSharedExponentConversions)
{
    EXPECT_EQ(FloatToHalfAwayFromZero(1.0f), 0x3C00);
    EXPECT_EQ(FloatToHalfAwayFromZero(65520.0f), 0x7C00);      // rounds up to infinity
    EXPECT_EQ(FloatToHalfAwayFromZero(-5.9604645e-8f), 0x8001); // the smallest subnormal keeps its sign
    EXPECT_EQ(FloatToHalfAwayFromZero(1.0f + 1.0f / 2048.0f), 0x3C01);   // a tie rounds away from zero
    EXPECT_NE(FloatToHalfAwayFromZero(std::nanf("")) & 0x3FF, 0);
    EXPECT_EQ(HalfToFloat(0x0001), 5.9604645e-8f);

    uint32_t one = PackRGB9E5(1, 1, 1);
    EXPECT_EQ(one >> 27, 16u);
    EXPECT_EQ(one & 0x1FF, 256u);
    EXPECT_EQ(UnpackRGB9E5(one), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(PackRGB9E5(0, 0, 0), 0u);
    EXPECT_EQ(UnpackRGB9E5(PackRGB9E5(100000, 0, 0)), ColorRGBAf(65408, 0, 0, 1));
    // 511.9 would round to mantissa 512: it moves to the next exponent.
    EXPECT_EQ(UnpackRGB9E5(PackRGB9E5(511.9f, 0, 0)).r, 512.0f);
    EXPECT_EQ(PackRGB9E5(std::nanf(""), -1.0f, 0.0f), 0u);
}

TEST(PixelAccess, RectangleChecksReportTheLastFailure)
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    ColorRGBAf out[16];
    LogCapture log;
    EXPECT_FALSE(ReadImageRect(pixels.data(), 8, 8, kTexFormatRGBA32, -2, -3, 4, 4, out));
    EXPECT_TRUE(log.HasMessage("Texture rectangle is out of bounds (-3 < 0)"));
    EXPECT_FALSE(ReadImageRect(pixels.data(), 8, 8, kTexFormatRGBA32, 6, 0, 4, 4, out));
    EXPECT_TRUE(log.HasMessage("Texture rectangle is out of bounds (6 + 4 > 8)"));
    EXPECT_FALSE(ReadImageRect(pixels.data(), 8, 8, kTexFormatRGBA32, 0, 0, 0, 4, out));
    EXPECT_TRUE(log.HasMessage("Width and height must be positive"));
    EXPECT_FALSE(ReadImageRect(pixels.data(), 8, 8, kTexFormatDXT5, 0, 0, 4, 4, out));
    EXPECT_TRUE(log.HasMessage("Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch)."));
}

TEST(PixelAccess, RectangleReadsConvert)
{
    const uint8_t r16[4] = {0x34, 0x12, 0, 0};
    ColorRGBA32 bytes[2];
    ASSERT_TRUE(ReadImageRect32(r16, 2, 1, kTexFormatR16, 0, 0, 2, 1, bytes));
    EXPECT_EQ(bytes[0], ColorRGBA32(0x12, 255, 255, 255));
    ColorRGBAf floats[2];
    ASSERT_TRUE(ReadImageRect(r16, 2, 1, kTexFormatR16, 0, 0, 2, 1, floats));
    EXPECT_EQ(floats[0], ColorRGBAf(0x1234 / 65535.0f, 1, 1, 1));
    const uint8_t red565[2] = {0x00, 0xF8};
    ASSERT_TRUE(ReadImageRect32(red565, 1, 1, kTexFormatRGB565, 0, 0, 1, 1, bytes));
    EXPECT_EQ(bytes[0], ColorRGBA32(255, 0, 0, 255));
}

TEST(PixelAccess, RectangleWritesRefuseFormatsBeforeSizes)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x55);
    ColorRGBAf colors[16];
    LogCapture log;
    EXPECT_FALSE(WriteImageRect(pixels.data(), 4, 4, kTexFormatBGRA32, 0, 0, 4, 4, 16, colors));
    EXPECT_FALSE(WriteImageRect(pixels.data(), 4, 4, kTexFormatETC2_RGB, 0, 0, -1, 4, 0, colors));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.HasMessage(kPixelTestWriteRefusal));
    EXPECT_FALSE(WriteImageRect(pixels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 4, 4, 15, colors));
    EXPECT_TRUE(log.HasMessage("Array size must be at least width*height"));
    EXPECT_FALSE(WriteImageRect(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 1, 4, 4, 16, colors));
    EXPECT_TRUE(log.HasMessage("Texture rectangle is out of bounds"));
    EXPECT_EQ(pixels[0], 0x55);

    ColorRGBAf red[1] = {ColorRGBAf(1, 0, 0, 1)};
    ASSERT_TRUE(WriteImageRect(pixels.data(), 4, 4, kTexFormatRGBA32, 3, 2, 1, 1, 1, red));
    EXPECT_EQ(ReadPixelColor32(pixels.data() + (2 * 4 + 3) * 4, kTexFormatRGBA32), ColorRGBA32(255, 0, 0, 255));
}

TEST(PixelAccess, SinglePixelsWrapOrClampAndBilinearBlends)
{
    uint8_t row[4] = {10, 20, 30, 40};   // R8, 4 wide
    EXPECT_EQ(ReadImagePixel(row, 4, 1, kTexFormatR8, false, true, -1, 0).r, 40 / 255.0f);
    EXPECT_EQ(ReadImagePixel(row, 4, 1, kTexFormatR8, true, true, -1, 0).r, 10 / 255.0f);
    EXPECT_EQ(ReadImagePixel(row, 4, 1, kTexFormatR8, false, false, 9, 5).r, 20 / 255.0f);

    uint8_t square[4] = {0, 0, 0, 200};   // 2x2 Alpha8, pixel (1, 1) = 200
    ColorRGBAf c = SampleImageBilinear(square, 2, 2, kTexFormatAlpha8, true, true, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 200 / 255.0f);
    c = SampleImageBilinear(square, 2, 2, kTexFormatAlpha8, true, true, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 100 / 255.0f);

    ImageBuffer image(2, 2, kTexFormatRGBA32);
    std::memset(image.GetImageData(), 0, 16);
    WriteImagePixel(image, -1, 3, false, true, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(image.GetRowPtr(1)[4], 255);   // x wrapped to 1, y clamped to 1
}

TEST(PixelAccess, CompressedRectanglesDecodeWholeBlocks)
{
    // A 12x12 ETC2 image whose block (c, r) is the 4-bit colour (c, r, c + r).
    std::vector<uint8_t> etc(9 * 8);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            StorePixelTestBlock(etc.data() + (r * 3 + c) * 8, MakePixelTestETCBlock(uint32_t(c), uint32_t(r), uint32_t(c + r)));
    std::vector<ColorRGBA32> out(6 * 6);
    ASSERT_TRUE(ReadImageRect32(etc.data(), 12, 12, kTexFormatETC2_RGB, 2, 2, 6, 6, out.data()));
    // Pixel (2, 2) lies in block (0, 0); pixel (7, 7) in block (1, 1).
    EXPECT_EQ(out[0], ColorRGBA32(2, 2, 2, 255));
    EXPECT_EQ(out[5 * 6 + 5], ColorRGBA32(17 + 2, 17 + 2, 34 + 2, 255));
    EXPECT_EQ(ReadImagePixel(etc.data(), 12, 12, kTexFormatETC2_RGB, true, true, 11, 4).r, (34 + 2) / 255.0f);
}

// Each format's rectangle loop steps by its own pixel size: a written rectangle reads back, pixel
// by pixel, where the single-pixel reader finds it.
TEST(PixelAccess, RectangleLoopsStepByEachFormatsPixelSize)
{
    const int32_t formats[] = {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB565,
        kTexFormatRGHalf, kTexFormatRGBAHalf, kTexFormatRG16, kTexFormatR8, kTexFormatR16, kTexFormatRHalf,
        kTexFormatRFloat, kTexFormatRGFloat, kTexFormatRGBAFloat, kTexFormatRGB9e5Float};
    ColorRGBAf colors[6];
    for (int i = 0; i < 6; ++i)
        colors[i] = ColorRGBAf(i / 5.0f, 1.0f - i / 5.0f, 0.5f, i & 1 ? 1.0f : 0.0f);
    for (int32_t format : formats)
    {
        SCOPED_TRACE(format);
        const int bpp = GetBytesPerPixel(format);
        std::vector<uint8_t> pixels(size_t(4 * 3 * bpp), 0);
        ASSERT_TRUE(WriteImageRect(pixels.data(), 4, 3, format, 1, 1, 3, 2, 6, colors));
        std::vector<ColorRGBAf> floats(6);
        std::vector<ColorRGBA32> bytes(6);
        const bool readable = ReadImageRect(pixels.data(), 4, 3, format, 1, 1, 3, 2, floats.data());
        EXPECT_EQ(readable, ReadImageRect32(pixels.data(), 4, 3, format, 1, 1, 3, 2, bytes.data()));
        for (int i = 0; i < 6; ++i)
        {
            const uint8_t* pixel = pixels.data() + ((1 + i / 3) * 4 + 1 + i % 3) * bpp;
            if (!readable)
                continue;
            EXPECT_EQ(floats[size_t(i)], ReadPixelColor(pixel, format)) << i;
            EXPECT_EQ(bytes[size_t(i)], ReadPixelColor32(pixel, format)) << i;
        }
        EXPECT_EQ(std::count(pixels.begin(), pixels.begin() + 4 * bpp, uint8_t(0)), 4 * bpp);   // row 0 untouched
    }
}

// Crunched data is a stream over the whole chain: reading it as blocks at block offsets would
// answer garbage and run past the end of the smaller buffer.
TEST(PixelAccess, CrunchedDataIsNotReadAsBlocks)
{
    std::vector<uint8_t> crunched(16, 0);
    std::vector<ColorRGBA32> out(12 * 12);
    LogCapture log;
    for (int32_t format : {kTexFormatETC_RGB4Crunched, kTexFormatETC2_RGBA8Crunched})
    {
        EXPECT_FALSE(IsPartiallyDecodableFormat(format));
        EXPECT_FALSE(ReadImageRect32(crunched.data(), 12, 12, format, 4, 8, 4, 4, out.data()));
        EXPECT_EQ(DecodeCompressedRegion(crunched.data(), 12, 12, format, 4, 8, 4, 4).pixels, nullptr);
    }
    EXPECT_TRUE(log.HasMessage("Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch)."));
}

TEST(PixelAccess, DecodeConstants)
{
    Vector4f rgbm = ComputeDecodeConstants(5, true);
    EXPECT_FLOAT_EQ(rgbm.x, 34.493244f);
    EXPECT_FLOAT_EQ(rgbm.y, 2.2f);
    EXPECT_EQ(rgbm.w, 1.0f);
    EXPECT_EQ(ComputeDecodeConstants(7, false).x, 2.0f);
    EXPECT_EQ(ComputeDecodeConstants(4, true).z, -1.0f);
    EXPECT_EQ(ComputeDecodeConstants(3, true).x, 1.0f);
    EXPECT_FLOAT_EQ(ComputeScaledDecodeConstants(2, false, false, 2.0f).x, 10.0f);
    EXPECT_FLOAT_EQ(ComputeScaledDecodeConstants(1, true, true, 0.5f).x, 1.0f);
}
