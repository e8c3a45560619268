#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/color/FloatToHalf.h"

namespace
{
TEST(ColorUtility, ParseHtmlColorAcceptsHexForms)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {"#F80", ColorRGBA32(255, 136, 0, 255)},
        {"#f80c", ColorRGBA32(255, 136, 0, 204)},
        {"#FF8800", ColorRGBA32(255, 136, 0, 255)},
        {"#01234567", ColorRGBA32(0x01, 0x23, 0x45, 0x67)},
        {"RED", ColorRGBA32(255, 0, 0, 255)},
        {"Transparent", ColorRGBA32(0, 0, 0, 0)},
        {"aqua", ColorRGBA32(0, 255, 255, 255)},
        {"grey", ColorRGBA32(128, 128, 128, 255)},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out;
        EXPECT_TRUE(ParseHtmlColor(core::string(c.text), out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ColorUtility, ParseHtmlColorRejectsAndLeavesWhite)
{
    for (const char* text : {"#FF880", "#GG0000", "#", "#123456789", "#12", "gray", "", "reds", "re"})
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_FALSE(ParseHtmlColor(core::string(text), out)) << text;
        EXPECT_EQ(out, ColorRGBA32(255, 255, 255, 255)) << text;
    }
    // Only the string's own characters count, not what follows them in memory.
    const char buffer[] = "redX";
    ColorRGBA32 out;
    EXPECT_TRUE(ParseHtmlColor(core::string::CreateReference(buffer, 3), out));
    EXPECT_FALSE(ParseHtmlColor(core::string::CreateReference(buffer, 4), out));
}

TEST(ColorUtility, ColorTemperature)
{
    ColorRGBAf warm = ColorTemperatureToRGB(6500.0f);
    float k = 6.5f;
    EXPECT_EQ(warm.r, 1.0f);
    EXPECT_FLOAT_EQ(warm.b, (348.963f - 523.53f * k + 183.62f * k * k) / (2848.82f - 214.52f * k + 78.8614f * k * k));
    EXPECT_EQ(warm.a, 1.0f);
    EXPECT_EQ(ColorTemperatureToRGB(500.0f), ColorTemperatureToRGB(1000.0f));
    EXPECT_EQ(ColorTemperatureToRGB(50000.0f), ColorTemperatureToRGB(40000.0f));
    ColorRGBAf cold = ColorTemperatureToRGB(20000.0f);
    EXPECT_EQ(cold.b, 1.0f);
    EXPECT_LT(cold.r, 1.0f);
}

int32_t LinearColorSpace() { return 1; }

TEST(ColorUtility, ActiveColorSpace)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpaceQuery(LinearColorSpace);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST(ColorUtility, FloatToHalfThroughTheTable)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},                   // rounds up into infinity
        {1e10f, 0x7C00},
        {INFINITY, 0x7C00},
        {std::ldexp(1.0f, -24), 0x0001},      // smallest subnormal
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -15), 0x0200},
        {std::ldexp(1.0f, -14), 0x0400},      // smallest normal
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // half way rounds up
        {0.1f, 0x2E66},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;

    uint16_t nan = FloatToHalf(std::nanf(""));
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}
} // namespace
