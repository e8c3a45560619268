#include <gtest/gtest.h>
#include <cmath>
#include <iterator>
#include <vector>
#include "engine/animation/CompressedAnimationCurve.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/testing/BinaryBytes.h"

namespace
{
QuaternionCurve MakeCurve(const std::vector<float>& times)
{
    QuaternionCurve curve;
    curve.path = "Hips/Spine";
    for (size_t i = 0; i < times.size(); ++i)
    {
        KeyframeTpl<Quaternionf> key(times[i], Quaternionf(0, 0, 0, 1));
        key.inSlope = Quaternionf(0.1f * float(i), -0.5f, 0.25f, 0.0f);
        key.outSlope = key.inSlope;
        curve.curve.AddKey(key);
    }
    return curve;
}

QuaternionCurve RoundTrip(const QuaternionCurve& source, CompressedAnimationCurve& compressed)
{
    CompressedAnimationCurve::CompressQuaternionCurve(compressed, source);
    QuaternionCurve back;
    CompressedAnimationCurve::DecompressQuaternionCurve(compressed, back);
    return back;
}
}

TEST(CompressedAnimationCurveTests, KeyTimesBecomeHundredthDeltasAndComeBack)
{
    struct Case { std::vector<float> times; std::vector<uint32_t> deltas; std::vector<float> back; };
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0, 50, 50}, {0.0f, 0.5f, 1.0f}},
        {{0.019f}, {1}, {0.01f}},
        {{-1.0f, 0.0f, 1.0f}, {0, 100, 100}, {0.0f, 1.0f, 2.0f}},
        {{0.0f, 1e9f}, {0, 0xFFFFFFFFu}, {0.0f, 42949672.95f}}, // past the 32-bit tick range
    };
    for (const Case& c : cases)
    {
        CompressedAnimationCurve compressed;
        QuaternionCurve back = RoundTrip(MakeCurve(c.times), compressed);
        std::vector<uint32_t> deltas(compressed.m_Times.m_NumItems);
        ASSERT_TRUE(compressed.m_Times.UnpackInts(deltas.data(), deltas.size()));
        EXPECT_EQ(deltas, c.deltas);
        ASSERT_EQ(back.curve.GetKeyCount(), int(c.back.size()));
        for (size_t i = 0; i < c.back.size(); ++i)
            EXPECT_FLOAT_EQ(back.curve.GetKey(int(i)).time, c.back[i]);
        EXPECT_EQ(back.path, "Hips/Spine");
    }
    CompressedAnimationCurve compressed;
    RoundTrip(MakeCurve({0.0f, 0.5f, 1.0f}), compressed);
    EXPECT_EQ(compressed.m_Times.m_BitSize, 6);
}

TEST(CompressedAnimationCurveTests, EqualTangentsStoreInSlopesOnlyAndReadBackEqual)
{
    CompressedAnimationCurve compressed;
    QuaternionCurve back = RoundTrip(MakeCurve({0.0f, 1.0f, 2.0f}), compressed);
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 12u);
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6);
    for (int i = 0; i < 3; ++i)
    {
        const auto& key = back.curve.GetKey(i);
        EXPECT_NEAR(key.inSlope.x, 0.1f * float(i), 0.75f / 63.0f);
        EXPECT_NEAR(key.inSlope.y, -0.5f, 0.75f / 63.0f);
        EXPECT_EQ(key.outSlope.x, key.inSlope.x);
        EXPECT_EQ(key.outSlope.w, key.inSlope.w);
        EXPECT_EQ(key.weightedMode, kWeightedNone);
        EXPECT_FLOAT_EQ(key.inWeight.z, 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(key.outWeight.w, 1.0f / 3.0f);
    }
}

TEST(CompressedAnimationCurveTests, BrokenOrNaNTangentsKeepTheirOutSlopes)
{
    QuaternionCurve broken = MakeCurve({0.0f, 1.0f});
    broken.curve.GetKey(1).outSlope = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    CompressedAnimationCurve compressed;
    QuaternionCurve back = RoundTrip(broken, compressed);
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 16u);
    EXPECT_NEAR(back.curve.GetKey(1).outSlope.x, 0.5f, 1.0f / 63.0f);
    EXPECT_NEAR(back.curve.GetKey(1).inSlope.x, 0.1f, 1.0f / 63.0f);

    QuaternionCurve withNaN = MakeCurve({0.0f, 1.0f});
    withNaN.curve.GetKey(0).inSlope.z = std::nanf("");
    CompressedAnimationCurve compressedNaN;
    RoundTrip(withNaN, compressedNaN);
    EXPECT_EQ(compressedNaN.m_Slopes.m_NumItems, 16u);
}

TEST(CompressedAnimationCurveTests, AnEmptyCurveStaysEmptyWithItsWrapModes)
{
    QuaternionCurve empty;
    empty.curve.SetPreWrapMode(2);  // loop
    empty.curve.SetPostWrapMode(4); // ping-pong
    CompressedAnimationCurve compressed;
    QuaternionCurve back = RoundTrip(empty, compressed);
    EXPECT_EQ(compressed.m_Times.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Values.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6);
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
    EXPECT_EQ(back.curve.GetPreWrapMode(), 2);
    EXPECT_EQ(back.curve.GetPostWrapMode(), 4);
}

TEST(CompressedAnimationCurveTests, StoredFormRoundTripsThroughBinaryBytes)
{
    CompressedAnimationCurve compressed;
    CompressedAnimationCurve::CompressQuaternionCurve(compressed, MakeCurve({0.0f, 0.5f, 1.0f}));
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(compressed);
    CompressedAnimationCurve read;
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    QuaternionCurve back;
    CompressedAnimationCurve::DecompressQuaternionCurve(read, back);
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(back.curve.GetKey(2).time, 1.0f);
    EXPECT_NEAR(back.curve.GetKey(2).value.w, 1.0f, 1e-5f);
}

TEST(CompressedAnimationCurveTests, DisagreeingCountsReadMissingValuesAsZeroWithAnError)
{
    CompressedAnimationCurve compressed;
    CompressedAnimationCurve::CompressQuaternionCurve(compressed, MakeCurve({0.0f, 0.5f, 1.0f}));
    const Quaternionf one[] = {Quaternionf(0, 0, 0, 1)};
    compressed.m_Values.PackQuats(one, 1);
    const float slope[] = {1.0f, 2.0f};
    compressed.m_Slopes.PackFloats(slope, 2, 6);

    LogCapture log;
    QuaternionCurve back;
    CompressedAnimationCurve::DecompressQuaternionCurve(compressed, back);
    EXPECT_EQ(log.Count(), 1u);
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    EXPECT_NEAR(back.curve.GetKey(0).value.w, 1.0f, 1e-5f);
    EXPECT_EQ(back.curve.GetKey(2).value.w, 0.0f);
    EXPECT_EQ(back.curve.GetKey(0).inSlope.x, 0.0f);

    // Zero-bit times cannot vouch for a huge key count on their own.
    CompressedAnimationCurve huge;
    huge.m_Times.m_NumItems = 0x7FFFFFFFu;
    huge.m_Values.PackQuats(one, 1);
    QuaternionCurve small;
    CompressedAnimationCurve::DecompressQuaternionCurve(huge, small);
    EXPECT_EQ(small.curve.GetKeyCount(), 1);

    // Nor can counts that their bytes do not hold.
    CompressedAnimationCurve unbacked;
    unbacked.m_Times.m_NumItems = 0x7FFFFFFFu;
    unbacked.m_Times.m_BitSize = 7;
    unbacked.m_Times.m_Data.resize_initialized(16, 0);
    unbacked.m_Values.m_NumItems = 0x7FFFFFFFu;
    unbacked.m_Slopes.m_NumItems = 0x7FFFFFFFu;
    QuaternionCurve none;
    CompressedAnimationCurve::DecompressQuaternionCurve(unbacked, none);
    EXPECT_EQ(none.curve.GetKeyCount(), 0);
    unbacked.m_Times.m_BitSize = 0;
    CompressedAnimationCurve::DecompressQuaternionCurve(unbacked, none);
    EXPECT_EQ(none.curve.GetKeyCount(), 0);
}
