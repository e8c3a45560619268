#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <iterator>
#include <vector>
#include "engine/core/PackedBitVector.h"
#include "engine/core/logging/LogCapture.h"

TEST(PackedBitVectorTests, IntegersTakeTheBitsOfTheLargestAndComeBack)
{
    struct Case { std::vector<uint32_t> items; int bits; size_t bytes; };
    const Case cases[] = {
        {{0, 50, 50}, 6, 3},
        {{0, 0, 0}, 0, 0},
        {{1}, 1, 1},
        {{0xFFFFFFFFu, 7}, 32, 8},
        {{}, 0, 0},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorInt packed;
        packed.PackInts(c.items.data(), c.items.size());
        EXPECT_EQ(packed.m_BitSize, c.bits);
        EXPECT_EQ(packed.m_Data.size(), c.bytes);
        std::vector<uint32_t> back(c.items.size(), 123);
        ASSERT_TRUE(packed.UnpackInts(back.data(), back.size()));
        EXPECT_EQ(back, c.items);
    }
}

TEST(PackedBitVectorTests, ItemsAreWrittenLowBitFirstAcrossBytes)
{
    const uint32_t items[] = {5, 3, 6}; // 101, 011, 110 in 3 bits each
    PackedBitVectorInt packed;
    packed.PackInts(items, 3);
    ASSERT_EQ(packed.m_Data.size(), 2u);
    EXPECT_EQ(packed.m_Data[0], 0x9Du); // 5 | 3 << 3 | (6 & 3) << 6
    EXPECT_EQ(packed.m_Data[1], 0x01u);
}

TEST(PackedBitVectorTests, FloatsQuantiseBetweenMinimumAndMaximum)
{
    const float items[] = {-1.0f, 0.0f, 2.0f, std::nanf("")};
    PackedBitVectorFloat packed;
    packed.PackFloats(items, 4, 6);
    EXPECT_EQ(packed.m_BitSize, 6);
    EXPECT_FLOAT_EQ(packed.m_Start, -1.0f);
    EXPECT_FLOAT_EQ(packed.m_Range, 3.0f);
    float back[4];
    ASSERT_TRUE(packed.UnpackFloats(back, std::size(back)));
    EXPECT_FLOAT_EQ(back[0], -1.0f);
    EXPECT_NEAR(back[1], 0.0f, 3.0f / 63.0f);
    EXPECT_FLOAT_EQ(back[2], 2.0f);
    EXPECT_FLOAT_EQ(back[3], -1.0f); // NaN is stored as 0

    const float tiny[] = {0.0f, 1e-45f};
    PackedBitVectorFloat subnormal;
    subnormal.PackFloats(tiny, 2, 6);
    float tinyBack[2];
    ASSERT_TRUE(subnormal.UnpackFloats(tinyBack, 2));
    EXPECT_EQ(tinyBack[0], 0.0f);

    PackedBitVectorFloat wide;
    wide.PackFloats(items, 3, 30);
    EXPECT_EQ(wide.m_BitSize, 24);
}

TEST(PackedBitVectorTests, EqualOrNoFloatsWriteNoBits)
{
    const float same[] = {0.25f, 0.25f, 0.25f};
    PackedBitVectorFloat packed;
    packed.PackFloats(same, 3, 6);
    EXPECT_EQ(packed.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Data.empty());
    float back[3];
    ASSERT_TRUE(packed.UnpackFloats(back, std::size(back)));
    for (float v : back)
        EXPECT_FLOAT_EQ(v, 0.25f);

    PackedBitVectorFloat empty;
    empty.PackFloats(nullptr, 0, 6);
    EXPECT_EQ(empty.m_NumItems, 0u);
    EXPECT_EQ(empty.m_BitSize, 6);
    EXPECT_EQ(empty.m_Range, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.m_Start, std::numeric_limits<float>::infinity());
}

TEST(PackedBitVectorTests, IdentityQuaternionPacksAsSpecifiedAndDecodesNearIdentity)
{
    const Quaternionf items[] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, -1)};
    PackedBitVectorQuat packed;
    packed.PackQuats(items, 2);
    ASSERT_EQ(packed.m_Data.size(), 8u);
    uint32_t first = uint32_t(packed.m_Data[0]) | uint32_t(packed.m_Data[1]) << 8 | uint32_t(packed.m_Data[2]) << 16 |
                     uint32_t(packed.m_Data[3]) << 24;
    EXPECT_EQ(first & 7u, 3u);
    EXPECT_EQ((first >> 3) & 511u, 255u);
    EXPECT_EQ((first >> 12) & 1023u, 511u);
    EXPECT_EQ((first >> 22) & 1023u, 511u);
    EXPECT_EQ(packed.m_Data[4] & 7u, 7u);

    Quaternionf back[2];
    ASSERT_TRUE(packed.UnpackQuats(back, std::size(back)));
    EXPECT_NEAR(back[0].x, -0.0019569f, 1e-6f);
    EXPECT_NEAR(back[0].y, -0.0009775f, 1e-6f);
    EXPECT_NEAR(back[0].z, -0.0009775f, 1e-6f);
    EXPECT_NEAR(back[0].w, 0.9999971f, 1e-6f);
    EXPECT_NEAR(back[1].w, -0.9999971f, 1e-6f);
}

TEST(PackedBitVectorTests, QuaternionsRoundTripWithinTheirPrecision)
{
    const Quaternionf items[] = {Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), Quaternionf(-0.8f, 0.0f, 0.6f, 0.0f),
                                 Quaternionf(0.0f, 0.6f, 0.0f, -0.8f), Quaternionf(0.7071068f, 0.7071068f, 0, 0)};
    PackedBitVectorQuat packed;
    packed.PackQuats(items, 4);
    Quaternionf back[4];
    ASSERT_TRUE(packed.UnpackQuats(back, std::size(back)));
    for (int i = 0; i < 4; ++i)
    {
        // The same rotation, possibly the other sign of the quaternion.
        float dot = items[i].x * back[i].x + items[i].y * back[i].y + items[i].z * back[i].z + items[i].w * back[i].w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << i;
        EXPECT_FALSE(std::isnan(back[i].x + back[i].y + back[i].z + back[i].w));
    }
}

TEST(PackedBitVectorTests, NaNQuaternionComponentsPackAsMinusOne)
{
    const Quaternionf items[] = {Quaternionf(std::nanf(""), 0.0f, 0.0f, 1.0f)};
    PackedBitVectorQuat packed;
    packed.PackQuats(items, 1);
    Quaternionf back[1];
    ASSERT_TRUE(packed.UnpackQuats(back, 1));
    EXPECT_FLOAT_EQ(back[0].x, -1.0f);
    EXPECT_FALSE(std::isnan(back[0].w));
}

TEST(PackedBitVectorTests, ShortStoredDataUnpacksToNothingWithAnError)
{
    LogCapture log;
    PackedBitVectorInt ints;
    ints.m_NumItems = 100;
    ints.m_BitSize = 8;

    uint32_t out = 77;
    EXPECT_FALSE(ints.UnpackInts(&out, 1));
    EXPECT_EQ(out, 77u);

    PackedBitVectorInt tooWide;
    tooWide.m_NumItems = 1;
    tooWide.m_BitSize = 200;
    tooWide.m_Data.resize_initialized(100, 0);
    EXPECT_FALSE(tooWide.UnpackInts(&out, 1));

    PackedBitVectorQuat quats;
    quats.m_NumItems = 2;
    quats.m_Data.resize_initialized(7, 0);
    Quaternionf q[2];
    EXPECT_FALSE(quats.UnpackQuats(q, 2));
    EXPECT_EQ(log.Count(), 3u);
}
