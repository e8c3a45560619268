#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/FormatConverter.h"
#include "engine/image/ImageReference.h"
#include "engine/image/RGB9E5.h"
#include "engine/image/TextureFormat.h"

namespace
{
constexpr int32_t kConverterTestFormats[24] = {5, 1001, 1, 7, 3, 1002, 2, 8, 1000, 13, 14, 4, 63, 62, 9, 18, 19, 23, 20, 6, 15, 16, 17, 22};

std::vector<uint8_t> ConverterTestFloats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<uint8_t> ConverterTestWord16(uint16_t v)
{
    return {uint8_t(v), uint8_t(v >> 8)};
}

std::vector<uint8_t> ConverterTestWord32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::vector<uint8_t> ConvertTestPixel(int32_t source, int32_t destination, const std::vector<uint8_t>& pixel)
{
    std::vector<uint8_t> out(size_t(GetBytesPerPixel(destination)), 0xCD);
    FormatConverter converter = FormatConverter::Create(source, destination);
    EXPECT_TRUE(converter.IsValid()) << source << " -> " << destination;
    converter.ConvertRow(out.data(), pixel.data(), 1);
    return out;
}
} // namespace

TEST(FormatConverter, TableHoldsTheDirectPairsAndEveryOtherPairTakesTwoSteps)
{
    int cells = 0;
    for (int32_t s : kConverterTestFormats)
        for (int32_t d : kConverterTestFormats)
        {
            cells += GetDirectConverter(s, d) != nullptr;
            if (s != d)
            {
                EXPECT_TRUE(FormatConverter::Create(s, d).IsValid()) << s << " -> " << d;
            }
        }
    EXPECT_EQ(cells, 129);
    for (int32_t f : kConverterTestFormats)
        if (f != 5)
        {
            EXPECT_NE(GetDirectConverter(f, 5), nullptr) << f;
            EXPECT_NE(GetDirectConverter(5, f), nullptr) << f;
        }
    EXPECT_EQ(GetDirectConverter(62, 9), nullptr);
    EXPECT_EQ(GetDirectConverter(16, 22), nullptr);
    EXPECT_EQ(GetDirectConverter(kTexFormatDXT1, 5), nullptr);
    EXPECT_FALSE(FormatConverter::Create(kTexFormatDXT1, 5).IsValid());
    EXPECT_FALSE(FormatConverter::Create(5, kTexFormatETC2_RGB).IsValid());
}

TEST(FormatConverter, ConvertsPixelsByTheChannelRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t source;
        int32_t destination;
        std::vector<uint8_t> input;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {5, 7, {255, 255, 128, 8}, ConverterTestWord16(0xFC01)},
        {7, 5, ConverterTestWord16(0xFFFF), {255, 255, 255, 255}},
        {7, 5, ConverterTestWord16(0x8410), {255, 132, 130, 132}},
        {2, 5, ConverterTestWord16(0x1234), {17, 34, 51, 68}},
        {5, 1001, {255, 255, 255, 255}, {254}},
        {5, 1001, {255, 0, 0, 0}, {0}},
        {1001, 2, {0xA7}, ConverterTestWord16(0xFAAA)},
        {1001, 7, {0xFF}, ConverterTestWord16(0xFFFF)},
        {1, 5, {7}, {7, 0, 0, 0}},
        {1, 1001, {7}, {0}},   // two steps: alpha only has no colour
        {5, 1002, {0x80, 0xFF, 0, 0}, ConverterTestWord16(0xFC00)},
        {1002, 4, ConverterTestWord16(0x7FFF), {255, 255, 255, 0}},
        {18, 5, ConverterTestFloats({-0.5f}), {255, 0, 255, 255}},
        {18, 5, ConverterTestFloats({0.5f}), {255, 128, 255, 255}},
        {18, 5, ConverterTestFloats({2.0f}), {255, 255, 255, 255}},
        {18, 5, ConverterTestFloats({nan}), {255, 0, 255, 255}},
        {5, 15, {0, 255, 0, 0}, ConverterTestWord16(0x3C00)},
        {18, 15, ConverterTestFloats({65520.0f}), ConverterTestWord16(0x7C00)},
        {5, 22, {0, 255, 255, 255}, ConverterTestWord32(PackRGB9E5(1.0f, 1.0f, 1.0f))},
        {22, 5, ConverterTestWord32(PackRGB9E5(1.0f, 1.0f, 1.0f)), {255, 255, 255, 255}},
        {22, 20, ConverterTestWord32(PackRGB9E5(0.5f, 2.0f, 0.0f)), ConverterTestFloats({0.5f, 2.0f, 0.0f, 1.0f})},
        {16, 22, {0x00, 0x38, 0x00, 0x40}, ConverterTestWord32(PackRGB9E5(0.5f, 2.0f, 1.0f))},   // through RGBAFloat
        {62, 9, {0x12, 0x34}, ConverterTestWord16(0x1212)},                                     // through ARGB32
        {9, 62, ConverterTestWord16(0xABCD), {0xAB, 255}},
        {9, 6, ConverterTestWord16(0xFFFF), ConverterTestFloats({1.0f, 1.0f, 1.0f, 1.0f})},
        {6, 9, ConverterTestFloats({0.5f, 9.0f, 9.0f, 9.0f}), ConverterTestWord16(32767)},
        {6, 9, ConverterTestFloats({2.0f, 0.0f, 0.0f, 0.0f}), ConverterTestWord16(0xFFFF)},   // saturates, no wrap
        {6, 20, ConverterTestFloats({0.25f, 1.0f, 2.0f, 3.0f}), ConverterTestFloats({1.0f, 2.0f, 3.0f, 0.25f})},
        {63, 4, {9}, {9, 255, 255, 255}},
        {13, 1000, ConverterTestWord16(0x1234), {0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertTestPixel(c.source, c.destination, c.input), c.expected) << c.source << " -> " << c.destination;
}

TEST(FormatConverter, RGBAHalfRoundTripKeepsEvery8BitValue)
{
    for (int v = 0; v < 256; ++v)
    {
        std::vector<uint8_t> argb = {uint8_t(v), uint8_t(255 - v), uint8_t(v), uint8_t(v / 2)};
        EXPECT_EQ(ConvertTestPixel(17, 5, ConvertTestPixel(5, 17, argb)), argb) << v;
    }
}

TEST(FormatConverter, BulkFunctionsGiveTheScalarPixelsAndStayInsideTheRow)
{
    const PixelConverterCell* rgb24 = GetDirectConverter(5, 3);
    ASSERT_NE(rgb24, nullptr);
    EXPECT_EQ(GetBulkPixelCount(*rgb24, 12, 4, 3), 8);
    EXPECT_EQ(GetBulkPixelCount(*rgb24, 9, 4, 3), 0);
    EXPECT_EQ(GetBulkPixelCount(*rgb24, 7, 4, 3), 0);

    uint32_t seed = 12345;
    for (int32_t s : kConverterTestFormats)
        for (int32_t d : kConverterTestFormats)
        {
            const PixelConverterCell* cell = GetDirectConverter(s, d);
            if (cell == nullptr || cell->bulk == nullptr)
                continue;
            int in = GetBytesPerPixel(s), out = GetBytesPerPixel(d);
            for (int count : {7, 9, 12, 37, 64})
            {
                std::vector<uint8_t> input(size_t(count * in));
                for (uint8_t& b : input)
                    b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
                std::vector<uint8_t> scalar(size_t(count * out));
                cell->scalar(PixelRowSpan{scalar.data(), input.data(), out, in, count});
                // Guard bytes behind the row must survive the bulk part's margin.
                std::vector<uint8_t> converted(size_t(count * out) + 16, 0xA5);
                FormatConverter::Create(s, d).ConvertRow(converted.data(), input.data(), count);
                EXPECT_EQ(std::memcmp(converted.data(), scalar.data(), scalar.size()), 0) << s << " -> " << d << " x" << count;
                for (size_t i = scalar.size(); i < converted.size(); ++i)
                    ASSERT_EQ(converted[i], 0xA5) << s << " -> " << d << " x" << count;
            }
        }
}

TEST(FormatConverter, RemapConvertsTheCommonAreaAndRefusesUnconvertibleFormats)
{
    uint8_t rgba[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ImageReference source(2, 2, 8, kTexFormatRGBA32, rgba);
    uint8_t argb[3 * 1 * 4];
    std::memset(argb, 0xEE, sizeof(argb));
    ImageReference destination(3, 1, 12, kTexFormatARGB32, argb);
    RemapImage(source, destination);
    const uint8_t expected[12] = {4, 1, 2, 3, 8, 5, 6, 7, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(argb, expected, sizeof(expected)), 0);

    // YUY2 makes an image but has no converters; a compressed view has no pixels at all.
    LogCapture log;
    uint8_t block[8] = {};
    ImageReference packed(4, 1, 8, kTexFormatYUY2, block);
    RemapImage(packed, destination);
    ImageReference compressed(4, 4, 0, kTexFormatDXT1, block);
    RemapImage(compressed, destination);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Remapping between formats 21 -> 5 is not supported",
                                                        "Remapping between formats 10 -> 5 is not supported"}));
    EXPECT_EQ(log.Records().at(0).file, "");
    EXPECT_EQ(std::memcmp(argb, expected, sizeof(expected)), 0);
}
