#include <gtest/gtest.h>
#include <vector>
#include "engine/core/color/FloatToHalf.h"
#include "engine/image/HalfConversion.h"
#include "engine/render/gi/GITexelDilation.h"

namespace
{
std::vector<uint8_t> EmptyAlbedo(int32_t width, int32_t height)
{
    return std::vector<uint8_t>(size_t(width) * height * 4, 0);
}

void SetTexel(std::vector<uint8_t>& image, int32_t width, int32_t x, int32_t y, uint8_t r, uint8_t a)
{
    uint8_t* t = image.data() + (size_t(y) * width + x) * 4;
    t[0] = r;
    t[3] = a;
}

int CoveredCount(const std::vector<uint8_t>& image)
{
    int count = 0;
    for (size_t i = 3; i < image.size(); i += 4)
        count += image[i] != 0;
    return count;
}
} // namespace

TEST(GITexelDilation, EachPassGrowsCoverageByOneTexel)
{
    std::vector<uint8_t> image = EmptyAlbedo(4, 4), out = EmptyAlbedo(4, 4);
    SetTexel(image, 4, 1, 1, 90, 255);
    ASSERT_TRUE(DilateAndReduceAlbedo(image.data(), 4, 4, 0, 1, out.data(), nullptr));
    EXPECT_EQ(CoveredCount(out), 9);
    EXPECT_EQ(out[(0 * 4 + 0) * 4 + 0], 90);
    EXPECT_EQ(out[(0 * 4 + 0) * 4 + 3], 255);
    ASSERT_TRUE(DilateAndReduceAlbedo(image.data(), 4, 4, 0, 2, out.data(), nullptr));
    EXPECT_EQ(CoveredCount(out), 16);
}

TEST(GITexelDilation, CoverageWeightsTheColourAndAveragesTheAlpha)
{
    std::vector<uint8_t> image = EmptyAlbedo(3, 1), out = EmptyAlbedo(3, 1);
    SetTexel(image, 3, 0, 0, 200, 255);
    SetTexel(image, 3, 2, 0, 100, 51);
    ASSERT_TRUE(DilateAndReduceAlbedo(image.data(), 3, 1, 0, 1, out.data(), nullptr));
    EXPECT_EQ(out[4 + 0], 183);
    EXPECT_EQ(out[4 + 3], 153);
}

TEST(GITexelDilation, ChartsDoNotBleedIntoEachOther)
{
    std::vector<uint8_t> image = EmptyAlbedo(2, 1), out = EmptyAlbedo(2, 1);
    SetTexel(image, 2, 0, 0, 200, 255);
    const int32_t charts[2] = {1, 2};
    ASSERT_TRUE(DilateAndReduceAlbedo(image.data(), 2, 1, 0, 1, out.data(), charts));
    EXPECT_EQ(out[4 + 3], 0);
}

TEST(GITexelDilation, EmissionBetweenTwoCoveredTexelsIsTheirMean)
{
    InitializeFloatToHalfTable();
    std::vector<uint16_t> image(3 * 4, 0), out(3 * 4, 0);
    image[0] = FloatToHalf(0.25f), image[3] = FloatToHalf(1.0f);
    image[8] = FloatToHalf(0.75f), image[11] = FloatToHalf(1.0f);
    ASSERT_TRUE(DilateAndReduceEmission(image.data(), 3, 1, 0, 1, out.data(), nullptr));
    EXPECT_EQ(HalfToFloat(out[4]), 0.5f);
    EXPECT_EQ(HalfToFloat(out[7]), 1.0f);
}

TEST(GITexelDilation, ReductionFloorsTheMeanAndRefusesOddSizes)
{
    std::vector<uint8_t> image = EmptyAlbedo(2, 2), out(4, 0);
    const uint8_t reds[4] = {1, 2, 2, 2};
    for (int i = 0; i < 4; ++i)
        image[size_t(i) * 4] = reds[i];
    ASSERT_TRUE(DilateAndReduceAlbedo(image.data(), 2, 2, 1, 0, out.data(), nullptr));
    EXPECT_EQ(out[0], 1);
    std::vector<uint8_t> odd = EmptyAlbedo(3, 2);
    EXPECT_FALSE(DilateAndReduceAlbedo(odd.data(), 3, 2, 1, 0, out.data(), nullptr));
}

TEST(GITexelDilation, OneReductionStepAveragesEachBlockInPlace)
{
    // A 4 x 2 albedo image: two blocks, the first all 10/20/30/40, the second a mix.
    std::vector<uint8_t> albedo = {10, 20, 30, 40, 10, 20, 30, 40, 0, 0, 0, 0, 4, 4, 4, 4,
                                   10, 20, 30, 40, 10, 20, 30, 40, 8, 8, 8, 8, 1, 1, 1, 1};
    ReduceAlbedo2x2(albedo.data(), 4, 2);
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 40, 3, 3, 3, 3}), std::vector<uint8_t>(albedo.begin(), albedo.begin() + 8));
    std::vector<uint16_t> emission(2 * 2 * 4);
    const float values[4] = {1.0f, 2.0f, 3.0f, 6.0f};
    for (int texel = 0; texel < 4; ++texel)
        for (int c = 0; c < 4; ++c)
            emission[size_t(texel) * 4 + size_t(c)] = FloatToHalf(values[texel]);
    ReduceEmission2x2(emission.data(), 2, 2);
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(3.0f, HalfToFloat(emission[size_t(c)]));
}
