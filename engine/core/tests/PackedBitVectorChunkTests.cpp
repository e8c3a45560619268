#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/core/PackedBitVector.h"
#include "engine/core/logging/LogCapture.h"

TEST(PackedBitVectorTests, StridedChunksWidenTheirBitsForWideRanges)
{
    // Two floats of every 3-float chunk: a UV-like channel inside a wider vertex.
    const float vertices[12] = {0, 8, 99, 4, 2, 99, 8, 0, 99, 1, 1, 99};
    PackedBitVectorFloat packed;
    packed.PackFloats(vertices, 2, 3 * sizeof(float), 4, 16, true);
    EXPECT_EQ(packed.m_NumItems, 8u);
    EXPECT_EQ(packed.m_BitSize, 19);   // 16 + ceil(log2(8))
    PackedBitVectorFloat capped;
    capped.PackFloats(vertices, 3, 3 * sizeof(float), 4, 20, true);
    EXPECT_EQ(capped.m_BitSize, 24);

    // Items 4..7 into chunks of two, 16 bytes apart.
    float out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(packed.UnpackFloats(out, 2, 4 * sizeof(float), 4, 2));
    const float want[8] = {8, 0, -1, -1, 1, 1, -1, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[i], want[i], 8.0f / ((1 << 19) - 1)) << i;

    LogCapture log;
    EXPECT_FALSE(packed.UnpackFloats(out, 2, 2 * sizeof(float), 6, 2));   // past the last item
    EXPECT_EQ(log.Count(), 1u);
}

TEST(PackedBitVectorTests, SixteenBitIndicesComeBackExact)
{
    const uint16_t indices[] = {0, 65535, 7, 300};
    PackedBitVectorInt packed;
    packed.PackInts(indices, 4);
    EXPECT_EQ(packed.m_BitSize, 16);
    uint16_t back[4] = {};
    ASSERT_TRUE(packed.UnpackInts(back, 4));
    EXPECT_EQ(std::vector<uint16_t>(back, back + 4), std::vector<uint16_t>(indices, indices + 4));
}

TEST(PackedBitVectorTests, QuaternionComponentsComeBackWithinTwoStepsAndKeepTheLargestSign)
{
    const Quaternionf items[] = {Quaternionf(0.1f, -0.2f, -0.9f, 0.3741657f), Quaternionf(-0.7f, 0.5f, 0.1f, 0.5f),
                                 Quaternionf(0.0f, 0.0f, 0.6f, -0.8f)};
    PackedBitVectorQuat packed;
    packed.PackQuats(items, 3);
    Quaternionf back[3];
    ASSERT_TRUE(packed.UnpackQuats(back, 3));
    for (int i = 0; i < 3; ++i)
    {
        const float want[4] = {items[i].x, items[i].y, items[i].z, items[i].w};
        const float got[4] = {back[i].x, back[i].y, back[i].z, back[i].w};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            largest = std::fabs(want[k]) > std::fabs(want[largest]) ? k : largest;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 2.0f / 511.0f) << i << " " << k;
        EXPECT_EQ(std::signbit(got[largest]), std::signbit(want[largest])) << i;
    }
}
