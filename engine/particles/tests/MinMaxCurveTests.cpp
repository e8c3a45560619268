#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
AnimationCurve MakeCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve(kMemTempAlloc);
    for (const auto& key : keys)
        curve.AddKey(Keyframe(key.first, key.second));
    return curve;
}

void SetKeys(MinMaxCurve& curve, std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve& target = curve.GetWritableMaxCurve();
    target = MakeCurve(keys);
    curve.UpdateOptimizedCurves();
}

// A version-1 MinMaxCurve: the two constants of TwoScalars mode lived in the curves' first keys.
struct StoredMinMaxCurveV1
{
    uint16_t minMaxState = kMinMaxCurveTwoScalars;
    float scalar = 2.0f;
    float minScalar = 0.0f;
    AnimationCurve maxCurve{kMemTempAlloc};
    AnimationCurve minCurve{kMemTempAlloc};
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minScalar, "minScalar");
        StoredAnimationCurve maxStored{maxCurve}, minStored{minCurve};
        transfer.Transfer(maxStored, "maxCurve");
        transfer.Transfer(minStored, "minCurve");
    }
};
} // namespace

TEST(MinMaxCurveTest, ResetToCurveRampsFromZeroToTheScalarWhateverTheRandomNumber)
{
    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveCurve, 5.0f);
    ASSERT_NE(curve.GetMaxCurve(), nullptr);
    EXPECT_EQ(curve.GetMaxCurve()->GetKeyCount(), 2);
    EXPECT_TRUE(curve.IsOptimized());
    for (float r : {0.0f, 0.3f, 0.99f})
        EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, r), 2.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f, 0.5f), 5.0f);
}

TEST(MinMaxCurveTest, OnlyShortCurvesWithEndKeysNearZeroAndOneAreOptimized)
{
    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveCurve, 1.0f);

    SetKeys(curve, {{0.0f, 0.0f}, {0.3f, 1.0f}, {0.6f, 0.5f}, {1.0f, 2.0f}});
    EXPECT_FALSE(curve.IsOptimized());
    // Without the optimized form the keys are evaluated directly.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.3f, 0.0f), 1.0f);

    SetKeys(curve, {{0.00005f, 1.0f}, {0.99995f, 1.0f}});
    EXPECT_TRUE(curve.IsOptimized());
    SetKeys(curve, {{0.0002f, 1.0f}, {1.0f, 1.0f}});
    EXPECT_FALSE(curve.IsOptimized());

    // Three keys split at the middle key; two keys repeat segment 0 with split 1.
    SetKeys(curve, {{0.0f, 0.0f}, {0.25f, 4.0f}, {1.0f, 0.0f}});
    ASSERT_TRUE(curve.IsOptimized());
    MinMaxCubicPair pair = curve.GetCubicPair();
    EXPECT_FLOAT_EQ(pair.maxCurve.split, 0.25f);
    EXPECT_FLOAT_EQ(pair.maxCurve.Evaluate(0.25f), 4.0f);
    SetKeys(curve, {{0.0f, 0.0f}, {1.0f, 3.0f}});
    pair = curve.GetCubicPair();
    EXPECT_FLOAT_EQ(pair.maxCurve.split, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pair.maxCurve.segment0[i], pair.maxCurve.segment1[i]);
    EXPECT_FLOAT_EQ(pair.maxCurve.Evaluate(1.0f), 3.0f);
}

TEST(MinMaxCurveTest, ConstantModesIntegrateToTheirOwnRanges)
{
    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveScalar, -2.0f);
    EXPECT_EQ(curve.FindMinMaxIntegrated(), std::make_pair(-2.0f, 0.0f));
    EXPECT_EQ(curve.FindMinMaxDoubleIntegrated(), std::make_pair(-1.0f, 0.0f));

    curve.Reset(kMinMaxCurveTwoScalars, 1.0f);
    curve.SetMinScalar(3.0f);
    EXPECT_EQ(curve.FindMinMaxIntegrated(), std::make_pair(1.0f, 3.0f));
    EXPECT_EQ(curve.FindMinMaxDoubleIntegrated(), std::make_pair(0.5f, 1.5f));
}

TEST(MinMaxCurveTest, CurveIntegralsMatchTheAnalyticValues)
{
    // 2t integrates to t^2 (range (0, 1)) and twice to t^3 / 3.
    MinMaxCurve ramp(kMemTempAlloc);
    ramp.Reset(kMinMaxCurveCurve, 2.0f);
    auto once = ramp.FindMinMaxIntegrated();
    EXPECT_NEAR(once.first, 0.0f, 1e-6f);
    EXPECT_NEAR(once.second, 1.0f, 1e-5f);
    auto twice = ramp.FindMinMaxDoubleIntegrated();
    EXPECT_NEAR(twice.second, 1.0f / 3.0f, 1e-5f);

    // The same curve through the general form (one key moved off 0 keeps it from being optimized).
    MinMaxCurve general(kMemTempAlloc);
    general.Reset(kMinMaxCurveCurve, 1.0f);
    SetKeys(general, {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.4f, 1.0f}, {0.6f, 1.0f}, {1.0f, 1.0f}});
    ASSERT_FALSE(general.IsOptimized());
    EXPECT_NEAR(general.FindMinMaxIntegrated().second, 1.0f, 1e-5f);
    EXPECT_NEAR(general.FindMinMaxDoubleIntegrated().second, 0.5f, 1e-5f);
}

TEST(MinMaxCurveTest, CurvesNeedingMoreThanEightSegmentsAreSampledInstead)
{
    AnimationCurve many(kMemTempAlloc);
    for (int i = 0; i <= 10; ++i)
        many.AddKey(Keyframe(float(i) / 10.0f, 1.0f));
    EXPECT_EQ(FitsPiecewiseCubic(many), kPiecewiseTooManySegments);
    PiecewiseCubicCurve piecewise;
    EXPECT_FALSE(piecewise.Build(many, 1.0f));

    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveCurve, 2.0f);
    curve.GetWritableMaxCurve() = many;
    curve.UpdateOptimizedCurves();
    EXPECT_FALSE(curve.FitsPiecewise());
    EXPECT_NEAR(curve.FindMinMaxIntegrated().second, 2.0f, 1e-4f);
    EXPECT_NEAR(curve.FindMinMaxDoubleIntegrated().second, 1.0f, 1e-3f);
}

TEST(MinMaxCurveTest, PiecewiseFitDependsOnTheWrapModesOutsideTheKeys)
{
    AnimationCurve curve = MakeCurve({{0.5f, 2.0f}, {1.0f, 4.0f}});
    curve.SetPreWrapMode(2);
    EXPECT_EQ(FitsPiecewiseCubic(curve), kPiecewiseRepeatsBefore);
    curve.SetPreWrapMode(8);
    EXPECT_EQ(FitsPiecewiseCubic(curve), kPiecewiseFits);
    PiecewiseCubicCurve piecewise;
    ASSERT_TRUE(piecewise.Build(curve, 1.0f));
    EXPECT_EQ(piecewise.segmentCount, 2);
    EXPECT_FLOAT_EQ(piecewise.segmentEnd[0], 0.5f);
    EXPECT_FLOAT_EQ(piecewise.segmentEnd[1], 1.01f);
    EXPECT_FLOAT_EQ(piecewise.coefficients[0][3], 2.0f);
}

TEST(MinMaxCurveTest, ValueRangeCoversTheBumpBetweenKeys)
{
    AnimationCurve curve = MakeCurve({{0.0f, 0.0f}, {1.0f, 0.0f}});
    curve.GetKey(0).outSlope = 4.0f;
    curve.GetKey(1).inSlope = -4.0f;
    curve.InvalidateCache();
    auto range = CurveValueRange(curve, std::make_pair(0.0f, 0.0f));
    EXPECT_NEAR(range.second, 1.0f, 1e-5f);
    EXPECT_EQ(range.first, 0.0f);
    EXPECT_EQ(CurveValueRange(AnimationCurve(kMemTempAlloc), std::make_pair(3.0f, 4.0f)), std::make_pair(3.0f, 4.0f));
}

TEST(MinMaxCurveTest, ClampingScalarsRebuildsTheOptimizedForm)
{
    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    curve.SetScalar(50.0f);
    curve.SetMinScalar(-3.0f);
    EXPECT_TRUE(ClampMinMaxCurveScalars(curve, 0.0f, 10.0f));
    EXPECT_EQ(curve.GetScalar(), 10.0f);
    EXPECT_EQ(curve.GetMinScalar(), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f, 0.0f), 10.0f);
    curve.SetScalar(std::nanf(""));
    ClampScalars01(curve);
    EXPECT_EQ(curve.GetScalar(), 0.0f);
}

TEST(MinMaxCurveTest, ParticleRandomDependsOnlyOnSeedAndOffset)
{
    EXPECT_EQ(ParticleRandom01(7, 1494990940u), ParticleRandom01(7, 1494990940u));
    EXPECT_NE(ParticleRandom01(7, 1494990940u), ParticleRandom01(8, 1494990940u));
    for (uint32_t seed = 0; seed < 1000; ++seed)
    {
        const float r = ParticleRandom01(seed * 2654435761u, 1520730008u);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(MinMaxCurveTest, Version1TwoScalarsReadsTheConstantsFromTheCurvesFirstKeys)
{
    StoredMinMaxCurveV1 stored;
    stored.minCurve = MakeCurve({{0.0f, 3.0f}});
    stored.maxCurve = MakeCurve({{0.0f, 4.0f}, {1.0f, 9.0f}});
    MinMaxCurve curve(kMemTempAlloc);
    ReadThroughStoredTree(stored, curve);
    EXPECT_EQ(curve.GetMode(), kMinMaxCurveTwoScalars);
    EXPECT_EQ(curve.GetMinScalar(), 6.0f);
    EXPECT_EQ(curve.GetScalar(), 8.0f);
}

TEST(MinMaxCurveTest, ConstantModesWriteKeylessCurvesAndReadBackWithoutCurveBlocks)
{
    MinMaxCurve written(kMemTempAlloc);
    written.Reset(kMinMaxCurveScalar, 7.0f);
    written.GetWritableMaxCurve(); // a block the mode does not use is not written
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(written);
    // mode, padding, two floats, then two curves of no keys (count, three words each).
    EXPECT_EQ(bytes.size(), 4u + 8u + 2u * 16u);

    MinMaxCurve read(kMemTempAlloc);
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(read.GetMaxCurve(), nullptr);
    EXPECT_EQ(read.GetMinCurve(), nullptr);
    EXPECT_EQ(read.Evaluate(0.3f, 0.3f), 7.0f);

    MinMaxCurve twoCurves(kMemTempAlloc), copy(kMemTempAlloc);
    twoCurves.Reset(kMinMaxCurveTwoCurves, 3.0f);
    SetKeys(twoCurves, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}});
    ASSERT_TRUE(ReadBinaryBytes(copy, WriteBinaryBytes(twoCurves)));
    EXPECT_TRUE(copy.IsOptimized());
    EXPECT_FLOAT_EQ(copy.Evaluate(0.5f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(copy.Evaluate(1.0f, 0.0f), 3.0f);

    MinMaxCurve throughTree(kMemTempAlloc);
    RoundTripThroughTree(twoCurves, throughTree);
    EXPECT_FLOAT_EQ(throughTree.Evaluate(0.5f, 1.0f), 6.0f);
}

TEST(MinMaxCurveTest, AnUnknownStoredModeReadsAsAConstant)
{
    MinMaxCurve written(kMemTempAlloc);
    written.Reset(kMinMaxCurveScalar, 2.0f);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(written);
    bytes[0] = 9;
    MinMaxCurve read(kMemTempAlloc);
    LogCapture log;
    EXPECT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(read.GetMode(), kMinMaxCurveScalar);
    EXPECT_TRUE(log.HasMessage("A MinMaxCurve was stored with the unknown mode 9; it is read as a constant."));
}

TEST(MinMaxCurveTest, FourLaneEvaluationMatchesSingleEvaluation)
{
    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveTwoCurves, 2.0f);
    SetKeys(curve, {{0.0f, 1.0f}, {0.4f, 3.0f}, {1.0f, 0.0f}});
    const float t[4] = {0.0f, 0.2f, 0.7f, 1.0f};
    const float r[4] = {0.1f, 0.5f, 0.9f, 0.0f};
    float out[4];
    curve.EvaluateFour(t, r, out);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k], curve.Evaluate(t[k], r[k]));
}
