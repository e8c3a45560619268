#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

namespace
{
// One ARGB32 row from (A, R, G, B) quadruples.
void SetBlitTestRow(ImageBuffer& image, std::initializer_list<std::array<uint8_t, 4>> pixels)
{
    image.SetDimensions(int(pixels.size()), 1, kTexFormatARGB32, true);
    uint8_t* p = image.GetImageData();
    for (const auto& pixel : pixels)
    {
        std::memcpy(p, pixel.data(), 4);
        p += 4;
    }
}

std::vector<uint8_t> BlitTestBytes(const ImageReference& image)
{
    std::vector<uint8_t> bytes;
    size_t row = size_t(image.GetWidth()) * size_t(GetBytesPerPixel(image.GetFormat()));
    for (int y = 0; y < image.GetHeight(); ++y)
        bytes.insert(bytes.end(), image.GetRowPtr(y), image.GetRowPtr(y) + row);
    return bytes;
}

uint16_t BlitTestWord16(const ImageReference& image, int x, int y)
{
    uint16_t v;
    std::memcpy(&v, image.GetRowPtr(y) + 2 * x, 2);
    return v;
}

float BlitTestFloat(const ImageReference& image, int x, int y)
{
    float v;
    std::memcpy(&v, image.GetRowPtr(y) + 4 * x, 4);
    return v;
}
} // namespace

TEST(ImageBlit, BilinearSamplesAtSixteenSixteenPositionsWithTruncation)
{
    // Shrinking 4 -> 2: positions 0.5 and 2.5, each channel (c0 x 128 + c1 x 128) >> 8.
    ImageBuffer wide;
    SetBlitTestRow(wide, {{255, 10, 0, 0}, {255, 20, 0, 0}, {255, 30, 0, 0}, {255, 41, 0, 0}});
    ImageBuffer half(2, 1, kTexFormatARGB32);
    BlitImage(wide, half, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestBytes(half), (std::vector<uint8_t>{255, 15, 0, 0, 255, 35, 0, 0}));

    // Growing 2 -> 4: fx = 0, 85, 170, 255; the last output is (c0 + 255 c1) >> 8.
    ImageBuffer pair;
    SetBlitTestRow(pair, {{255, 0, 100, 200}, {255, 255, 50, 0}});
    ImageBuffer grown(4, 1, kTexFormatARGB32);
    BlitImage(pair, grown, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestBytes(grown), (std::vector<uint8_t>{255, 0, 100, 200, 255, 84, 83, 133, 255, 169, 66, 67, 255, 254, 50, 0}));

    // 1x2 -> 1x3: the middle row halves, the last row reads no row past the source.
    uint8_t column[2] = {0, 255};
    ImageReference tall(1, 2, 1, kTexFormatAlpha8, column);
    ImageBuffer taller(1, 3, kTexFormatAlpha8);
    BlitImage(tall, taller, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestBytes(taller), (std::vector<uint8_t>{0, 127, 255}));

    // RGB565 works in its own 5- and 6-bit channels: fx = 0, 10, 21, 31 of 32.
    uint16_t red[2] = {0xF800, 0x0000};
    ImageReference packed(2, 1, 4, kTexFormatRGB565, red);
    ImageBuffer packedWide(4, 1, kTexFormatRGB565);
    BlitImage(packed, packedWide, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestWord16(packedWide, 0, 0) >> 11, 31);
    EXPECT_EQ(BlitTestWord16(packedWide, 1, 0) >> 11, 21);
    EXPECT_EQ(BlitTestWord16(packedWide, 2, 0) >> 11, 10);
    EXPECT_EQ(BlitTestWord16(packedWide, 3, 0) >> 11, 0);
}

TEST(ImageBlit, ScalingConvertsOnTheSideWithTheWorkingFormat)
{
    // Nearest 3 -> 2 takes columns 0 and 2; RGBA32 source rows are sampled, then converted.
    uint8_t rgba[3 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ImageReference source(3, 1, 12, kTexFormatRGBA32, rgba);
    ImageBuffer nearest(2, 1, kTexFormatARGB32);
    BlitImage(source, nearest, CopyMode::PointScale);
    EXPECT_EQ(BlitTestBytes(nearest), (std::vector<uint8_t>{4, 1, 2, 3, 12, 9, 10, 11}));

    // Bilinear RGB565 -> RGB24 works in RGB24 (first in the working list): 2 -> 4 columns.
    uint16_t red[2] = {0xF800, 0x0000};
    ImageReference packed(2, 1, 4, kTexFormatRGB565, red);
    ImageBuffer rgb(4, 1, kTexFormatRGB24);
    BlitImage(packed, rgb, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestBytes(rgb), (std::vector<uint8_t>{255, 0, 0, 170, 0, 0, 85, 0, 0, 0, 0, 0}));

    // Equal sizes never interpolate: a bilinear copy into another format only converts.
    ImageBuffer bgra(3, 1, kTexFormatBGRA32);
    BlitImage(source, bgra, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestBytes(bgra), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));

    // ARGB1555 has no bilinear function: the work goes through ARGB32.
    uint16_t opaque[2] = {0xFC00, 0x8000};
    ImageReference oneBit(2, 1, 4, kTexFormatARGB1555, opaque);
    ImageBuffer oneBitWide(3, 1, kTexFormatARGB1555);
    BlitImage(oneBit, oneBitWide, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestWord16(oneBitWide, 1, 0), 0xBC00);   // R 255 x 128 >> 8 = 127 -> 15
}

TEST(ImageBlit, SidesAbove32767PixelsScaleWithoutOverflow)
{
    ImageBuffer wide(70000, 1, kTexFormatAlpha8);
    std::memset(wide.GetImageData(), 0, 70000);
    wide.GetImageData()[17500] = 11;
    wide.GetImageData()[52500] = 22;
    ImageBuffer narrow(2, 1, kTexFormatAlpha8);
    BlitImage(wide, narrow, CopyMode::PointScale);
    EXPECT_EQ(BlitTestBytes(narrow), (std::vector<uint8_t>{11, 22}));
}

TEST(ImageBlit, FloatImagesScaleBilinearlyInTheirOwnFormat)
{
    float ramp[2] = {0.0f, 1.0f};
    ImageReference source(2, 1, 8, kTexFormatRFloat, ramp);
    ImageBuffer grown(3, 1, kTexFormatRFloat);
    BlitImage(source, grown, CopyMode::PointScale);   // float images scale bilinearly in mode 1 too
    EXPECT_EQ(BlitTestFloat(grown, 1, 0), 0.5f);

    // Float to 8-bit scales in the float format, then converts; 8-bit to float the other way round.
    ImageBuffer bytes(3, 1, kTexFormatR8);
    BlitImage(source, bytes, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestBytes(bytes), (std::vector<uint8_t>{0, 128, 255}));
    ImageBuffer floats(5, 1, kTexFormatRFloat);
    BlitImage(bytes, floats, CopyMode::BilinearScale);
    EXPECT_FLOAT_EQ(BlitTestFloat(floats, 4, 0), 1.0f);

    // Different float formats scale only at equal sizes (a conversion).
    LogCapture log;
    ImageBuffer halves(3, 1, kTexFormatRHalf);
    std::memset(halves.GetImageData(), 0x11, 6);
    BlitImage(source, halves, CopyMode::BilinearScale);
    EXPECT_TRUE(log.HasMessage("Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(BlitTestWord16(halves, 0, 0), 0x1111);
    ImageBuffer sameSize(2, 1, kTexFormatRHalf);
    BlitImage(source, sameSize, CopyMode::BilinearScale);
    EXPECT_EQ(BlitTestWord16(sameSize, 1, 0), 0x3C00);
    EXPECT_EQ(log.Count(), 1u);
}

TEST(ImageBlit, UnconvertibleScaledBlitIsRefused)
{
    LogCapture log;
    uint8_t yuy2[4 * 2] = {1, 2, 3, 4, 5, 6, 7, 8};
    ImageReference source(4, 1, 8, kTexFormatYUY2, yuy2);
    ImageBuffer destination(2, 1, kTexFormatRGBA32);
    std::memset(destination.GetImageData(), 0xEE, 8);
    BlitImage(source, destination, CopyMode::BilinearScale);
    EXPECT_TRUE(log.HasMessage("Remapping between formats 21 -> 4 is not supported"));
    EXPECT_EQ(BlitTestBytes(destination), std::vector<uint8_t>(8, 0xEE));
}

TEST(ImageBlit, PositionedAndFlippedCopies)
{
    uint8_t source[3 * 2] = {1, 2, 3, 4, 5, 6};   // 3x2 Alpha8
    ImageReference image(3, 2, 3, kTexFormatAlpha8, source);
    ImageBuffer destination(3, 2, kTexFormatAlpha8);
    std::memset(destination.GetImageData(), 0, 6);
    BlitImageAt(image, destination, -2, 0);
    EXPECT_EQ(BlitTestBytes(destination), (std::vector<uint8_t>{3, 0, 0, 6, 0, 0}));
    BlitImageAt(image, destination, 3, 0);   // at the destination width: nothing
    EXPECT_EQ(BlitTestBytes(destination), (std::vector<uint8_t>{3, 0, 0, 6, 0, 0}));
    BlitImageAtFlipped(image, destination, 1, 1);
    EXPECT_EQ(BlitTestBytes(destination), (std::vector<uint8_t>{3, 0, 0, 6, 4, 5}));

    ImageBuffer flipped(3, 2, kTexFormatRGBA32);
    BlitImageFlipped(image, flipped, CopyMode::Copy);
    EXPECT_EQ(flipped.GetRowPtr(0)[3], 4);   // alpha of source row 1
    EXPECT_EQ(flipped.GetRowPtr(1)[3], 1);
}

TEST(ImageBlit, FlipImageYExchangesRows)
{
    uint8_t rows[3 * 2] = {1, 2, 3, 4, 5, 6};
    ImageReference three(2, 3, 2, kTexFormatR8, rows);
    FlipImageY(three);
    EXPECT_EQ(BlitTestBytes(three), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
    ImageReference one(2, 1, 2, kTexFormatR8, rows);
    FlipImageY(one);
    EXPECT_EQ(rows[0], 5);
    EXPECT_EQ(rows[1], 6);
}

TEST(ImageBlit, ClearImageWritesTheSelectedChannelsAtTheirMasks)
{
    struct Case
    {
        int32_t format;
        uint32_t channels;
        uint32_t before;
        uint32_t expected;
    };
    const ColorRGBA32 color(255, 128, 0, 0x5A);
    const Case cases[] = {
        {kTexFormatRGB565, 3, 0x1234, 0xFC00},
        {kTexFormatRGBA32, 1, 0x77665544, 0x770080FF},          // alpha byte kept
        {kTexFormatRGBA32, 2, 0x77665544, 0x5A665544},
        {kTexFormatARGB4444, 3, 0x0000, 0x5F80},                // narrow channels keep the top bits
        {kTexFormatR16, 3, 0x1234, 0xFF00},                     // a 16-bit channel takes the value high
        {kTexFormatARGB1555, 2, 0x7FFF, 0x7FFF},                // alpha 0x5A has its top bit clear
        {kTexFormatAlpha8, 1, 0x33, 0x33},                      // no colour channels
    };
    for (const Case& c : cases)
    {
        int bpp = GetBytesPerPixel(c.format);
        uint8_t pixels[2 * 4];
        for (int i = 0; i < 2; ++i)
            std::memcpy(pixels + i * bpp, &c.before, size_t(bpp));
        ImageReference image(2, 1, 2 * bpp, c.format, pixels);
        ClearImage(image, color, c.channels);
        for (int i = 0; i < 2; ++i)
        {
            uint32_t after = 0;
            std::memcpy(&after, pixels + i * bpp, size_t(bpp));
            EXPECT_EQ(after, c.expected) << c.format << " channels " << c.channels;
        }
    }

    LogCapture log;
    float value = 0.25f;
    ImageReference floats(1, 1, 4, kTexFormatRFloat, &value);
    ClearImage(floats, color, 3);
    EXPECT_TRUE(log.HasMessage("Clearing float images not supported in player"));
    EXPECT_EQ(value, 0.25f);
}

TEST(ImageBlit, EveryBilinearFormatHalvesEachChannelInItsOwnBits)
{
    // Black to white over 2 -> 3 pixels: the middle sits at fraction one half of each channel.
    struct Case
    {
        int32_t format;
        uint32_t middle;
    };
    const Case cases[] = {
        {kTexFormatARGB32, 0x7F7F7F7F}, {kTexFormatABGR32, 0x7F7F7F7F}, {kTexFormatBGRA32, 0x7F7F7F7F}, {kTexFormatRGBA32, 0x7F7F7F7F},
        {kTexFormatRGB24, 0x7F7F7F}, {kTexFormatBGR24, 0x7F7F7F}, {kTexFormatRGB565, 0x7BEF}, {kTexFormatARGB4444, 0x7777},
        {kTexFormatRGBA4444, 0x7777}, {kTexFormatAlpha8, 0x7F}, {kTexFormatR8, 0x7F}, {kTexFormatRG16, 0x7F7F}, {kTexFormatR16, 0x7FFF},
    };
    for (const Case& c : cases)
    {
        int bpp = GetBytesPerPixel(c.format);
        uint8_t pixels[8] = {};
        std::memset(pixels + bpp, 0xFF, size_t(bpp));
        ImageReference source(2, 1, 2 * bpp, c.format, pixels);
        ImageBuffer scaled(3, 1, c.format);
        BlitImage(source, scaled, CopyMode::BilinearScale);
        uint32_t middle = 0;
        std::memcpy(&middle, scaled.GetImageData() + bpp, size_t(bpp));
        EXPECT_EQ(middle, c.middle) << c.format;
    }
}

TEST(ImageBlit, EveryFloatFormatInterpolatesInItsOwnLayout)
{
    const int32_t formats[] = {kTexFormatRFloat, kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat, kTexFormatARGBFloat,
                               kTexFormatRHalf, kTexFormatRGHalf, kTexFormatRGBAHalf, kTexFormatRGB9e5Float};
    float ends[2][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}};
    ImageReference rgba(2, 1, 32, kTexFormatRGBAFloat, ends);
    for (int32_t f : formats)
    {
        ImageBuffer source(2, 1, f);
        BlitImage(rgba, source, CopyMode::Copy);
        ImageBuffer scaled(3, 1, f);
        BlitImage(source, scaled, CopyMode::BilinearScale);
        float back[3][4] = {};
        ImageReference result(3, 1, 48, kTexFormatRGBAFloat, back);
        BlitImage(scaled, result, CopyMode::Copy);
        EXPECT_EQ(back[1][0], 0.5f) << f;
        EXPECT_EQ(back[2][0], 1.0f) << f;
    }
}
