#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/math/FloatMath.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Smoothstep: the Hermite segment from (0, 0) to (1, 1) with zero slopes.
float Smooth(float s) { return s * s * (3.0f - 2.0f * s); }

AnimationCurve UnitCurve()
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    return curve;
}

TEST(AnimationCurve, ClampModeCachesConstantRegions)
{
    AnimationCurve curve = UnitCurve();
    AnimationCurve::Cache cache;
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, &cache), 0.5f);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 1.0f);

    EXPECT_EQ(curve.Evaluate(2.0f, &cache), 1.0f);
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, kInf);

    EXPECT_EQ(curve.Evaluate(-5.0f, &cache), 0.0f);
    EXPECT_EQ(cache.time, -1005.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);
    EXPECT_EQ(curve.Evaluate(-1000.0f, &cache), 0.0f); // served from the cache
}

TEST(AnimationCurve, RepeatWrapsAndCachesTheShiftedSegment)
{
    AnimationCurve curve = UnitCurve();
    curve.SetPostWrapMode(2); // loop
    curve.SetPreWrapMode(2);
    AnimationCurve::Cache cache;
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f, &cache), Smooth(0.25f));
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, 2.0f);

    AnimationCurve::Cache fresh;
    EXPECT_EQ(curve.Evaluate(1.0f, &fresh), 0.0f); // the wrapped time 0, not the last key
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.75f, &fresh), Smooth(0.25f));
    EXPECT_EQ(fresh.time, -1.0f);
}

TEST(AnimationCurve, PingPongIsNotCached)
{
    AnimationCurve curve = UnitCurve();
    curve.SetPostWrapMode(4);
    AnimationCurve::Cache cache;
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f, &cache), Smooth(0.75f));
    EXPECT_EQ(cache.time, kInf);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.25f, &cache), Smooth(0.25f));
}

TEST(AnimationCurve, DegenerateCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(empty.EvaluateClamp(0.3f), 0.0f); // no keys: 0, like Evaluate
    EXPECT_EQ(empty.EvaluateWithoutCache(0.3f), 0.0f);
    EXPECT_EQ(empty.GetRange(), std::make_pair(kInf, -kInf));

    AnimationCurve single;
    single.AddKey(Keyframe(3.0f, 7.0f));
    for (float t : {-1e30f, 3.0f, kInf, kNaN})
    {
        EXPECT_EQ(single.Evaluate(t), 7.0f);
        EXPECT_EQ(single.EvaluateClamp(t), 7.0f);
    }

    AnimationCurve infiniteEnd;
    infiniteEnd.AddKey(Keyframe(0.0f, 5.0f));
    infiniteEnd.AddKey(Keyframe(kInf, 6.0f));
    EXPECT_EQ(infiniteEnd.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(infiniteEnd.EvaluateWithoutCache(0.5f), 0.0f);

    // Keys sharing one time under repeat: a zero-length range wraps to its start, no NaN.
    AnimationCurve zeroRange;
    const Keyframe keys[] = {Keyframe(1.0f, 2.0f), Keyframe(1.0f, 2.0f)};
    zeroRange.Assign(keys, keys + 2);
    zeroRange.SetPreWrapMode(2);
    zeroRange.SetPostWrapMode(2);
    EXPECT_EQ(zeroRange.Evaluate(5.0f), 2.0f);
    EXPECT_EQ(zeroRange.Evaluate(-5.0f), 2.0f);
    EXPECT_EQ(zeroRange.EvaluateWithoutCache(5.0f), 2.0f);
}

TEST(AnimationCurve, CacheOfAnotherCurveIsOnlyAHint)
{
    AnimationCurve longCurve;
    for (int i = 0; i < 8; ++i)
        longCurve.AddKey(Keyframe(float(i), float(i)));
    AnimationCurve::Cache cache;
    longCurve.Evaluate(6.5f, &cache);
    ASSERT_EQ(cache.index, 6);
    AnimationCurve shortCurve = UnitCurve();
    EXPECT_FLOAT_EQ(shortCurve.Evaluate(0.5f, &cache), 0.5f);
    EXPECT_EQ(cache.index, 0);
}

TEST(AnimationCurve, AddKeyRefusesTakenTimesButInvalidatesCaches)
{
    AnimationCurve curve = UnitCurve();
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    curve.GetKey(1).value = 3.0f; // behind the cache's back
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 9.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.5f); // the cache was refilled
    EXPECT_EQ(curve.AddKey(Keyframe(kNaN, 1.0f)), -1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 1.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(-1.0f, 1.0f)), 0);
}

TEST(AnimationCurve, AssignDropsInvalidKeysAndSorts)
{
    AnimationCurve curve;
    const Keyframe keys[] = {Keyframe(1.0f, 10.0f), Keyframe(kNaN, 20.0f), Keyframe(0.0f, 30.0f), Keyframe(2.0f, kInf)};
    curve.Assign(keys, keys + 4);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(0).value, 30.0f);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 10.0f);
}

TEST(AnimationCurve, SteppedSegments)
{
    AnimationCurve curve;
    Keyframe a(0.0f, 1.0f), b(1.0f, 5.0f), c(2.0f, 9.0f);
    a.outSlope = kInf;
    b.outSlope = -kInf; // only +infinity steps
    curve.AddKey(a);
    curve.AddKey(b);
    curve.AddKey(c);
    EXPECT_EQ(curve.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(curve.EvaluateWithoutCache(0.99f), 1.0f);
    EXPECT_NE(curve.EvaluateWithoutCache(1.5f), 5.0f);

    AnimationCurveVec3 vectors;
    KeyframeTpl<Vector3f> v0(0.0f, Vector3f(0, 0, 0)), v1(1.0f, Vector3f(1, 1, 1));
    v0.outSlope.y = kInf;
    vectors.AddKey(v0);
    vectors.AddKey(v1);
    Vector3f v = vectors.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.5f);
    EXPECT_EQ(vectors.EvaluateWithoutCache(0.5f), v);

    AnimationCurveQuat rotations;
    KeyframeTpl<Quaternionf> q0(0.0f, Quaternionf(0, 0, 0, 1)), q1(1.0f, Quaternionf(1, 0, 0, 0));
    q1.inSlope.w = kInf; // any component holds the whole value
    rotations.AddKey(q0);
    rotations.AddKey(q1);
    EXPECT_EQ(rotations.Evaluate(0.5f), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(rotations.EvaluateWithoutCache(0.5f), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(AnimationCurveQuat().Evaluate(0.5f), Quaternionf(0, 0, 0, 0));
}

// Reference for weighted segments: bisection on the Bézier time polynomial.
float BezierReference(const Keyframe& k0, const Keyframe& k1, float t)
{
    float dx = k1.time - k0.time;
    float w0 = k0.outWeight, w1 = k1.inWeight;
    double s = (t - k0.time) / dx, lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i)
    {
        double u = (lo + hi) * 0.5, v = 1.0 - u;
        double x = 3.0 * v * v * u * w0 + 3.0 * v * u * u * (1.0 - w1) + u * u * u;
        (x < s ? lo : hi) = u;
    }
    double u = lo, v = 1.0 - u;
    double y0 = k0.value, y1 = k1.value;
    return float(v * v * v * y0 + 3.0 * v * v * u * (y0 + dx * k0.outSlope * w0) + 3.0 * v * u * u * (y1 - dx * k1.inSlope * w1) +
                 u * u * u * y1);
}

TEST(AnimationCurve, WeightedSegmentsFollowTheBezier)
{
    struct Weights
    {
        float out0, in1;
    };
    // Cubic, quadratic (w0 + w1 = 2/3) and lopsided weights.
    for (Weights w : {Weights{0.8f, 0.1f}, Weights{0.5f, 1.0f / 6.0f}, Weights{0.05f, 0.6f}})
    {
        Keyframe k0(1.0f, 2.0f), k1(3.0f, -1.0f);
        k0.outSlope = 1.5f;
        k1.inSlope = -4.0f;
        k0.weightedMode = kWeightedOut;
        k1.weightedMode = kWeightedIn;
        k0.outWeight = w.out0;
        k1.inWeight = w.in1;
        AnimationCurve curve;
        curve.AddKey(k0);
        curve.AddKey(k1);
        for (float t = 1.0f; t <= 3.0f; t += 0.125f)
        {
            SCOPED_TRACE(t);
            EXPECT_NEAR(curve.Evaluate(t), BezierReference(k0, k1, t), 2e-4f);
            EXPECT_EQ(curve.Evaluate(t), curve.EvaluateWithoutCache(t));
        }
    }
}

TEST(AnimationCurve, WeightedWithDefaultWeightsMatchesHermite)
{
    Keyframe k0(0.0f, 1.0f), k1(2.0f, 4.0f);
    k0.outSlope = -2.0f;
    k1.inSlope = 3.0f;
    AnimationCurve hermite;
    hermite.AddKey(k0);
    hermite.AddKey(k1);
    k0.weightedMode = kWeightedBoth;
    k1.weightedMode = kWeightedBoth;
    AnimationCurve weighted;
    weighted.AddKey(k0);
    weighted.AddKey(k1);
    for (float t = 0.0f; t <= 2.0f; t += 0.1f)
        EXPECT_NEAR(weighted.Evaluate(t), hermite.Evaluate(t), 1e-5f) << t;
}

// Cached evaluation (with the neighbour search and wrapped segments) agrees with the uncached
// path everywhere, in every wrap mode, walking forwards and backwards.
TEST(AnimationCurve, CachedEvaluationMatchesUncached)
{
    const float times[] = {0.0f, 0.5f, 0.7f, 1.6f, 2.0f, 3.5f};
    const float values[] = {1.0f, -2.0f, 0.5f, 4.0f, 3.0f, -1.0f};
    AnimationCurve curve;
    for (int i = 0; i < 6; ++i)
    {
        Keyframe key(times[i], values[i]);
        key.inSlope = float(i) - 2.5f;
        key.outSlope = 1.0f - float(i) * 0.5f;
        curve.AddKey(key);
    }
    for (int mode : {2, 4, 8})
    {
        curve.SetPreWrapMode(mode);
        curve.SetPostWrapMode(mode);
        AnimationCurve::Cache cache;
        for (int step = -300; step <= 900; ++step)
        {
            float t = float(step) * 0.0123f;
            EXPECT_NEAR(curve.Evaluate(t, &cache), curve.EvaluateWithoutCache(t), 2e-4f) << mode << " " << t;
        }
        for (int step = 900; step >= -300; step -= 7)
        {
            float t = float(step) * 0.0123f;
            EXPECT_NEAR(curve.Evaluate(t), curve.EvaluateWithoutCache(t), 2e-4f) << mode << " " << t;
        }
    }
    for (float t = -1.0f; t <= 4.5f; t += 0.01f)
        EXPECT_NEAR(curve.EvaluateClamp(t), curve.EvaluateWithoutCache(Clamp(t, 0.0f, 3.5f)), 2e-4f) << t;
}

TEST(AnimationCurve, WrapModeConversions)
{
    const int32_t toInternal[][2] = {{0, 3}, {1, 2}, {2, 1}, {3, 2}, {4, 0}, {8, 2}, {-1, 2}, {5, 2}};
    for (const auto& pair : toInternal)
        EXPECT_EQ(WrapModeToCurveWrapMode(pair[0]), pair[1]) << pair[0];
    const int32_t toPublic[][2] = {{0, 4}, {1, 2}, {2, 8}, {3, 0}, {7, 8}, {-2, 8}};
    for (const auto& pair : toPublic)
        EXPECT_EQ(CurveWrapModeToWrapMode(pair[0]), pair[1]) << pair[0];

    AnimationCurve curve;
    EXPECT_EQ(curve.GetPreWrapMode(), 8);
    curve.SetPostWrapMode(1);
    EXPECT_EQ(curve.GetPostWrapMode(), 8);
}

TEST(AnimationCurve, EditingOperations)
{
    AnimationCurve curve;
    for (int i = 0; i < 5; ++i)
    {
        Keyframe key(float(i), float(i * i));
        key.inSlope = 2.0f;
        key.outSlope = -4.0f;
        curve.AddKey(key);
    }
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 8.0f));
    EXPECT_EQ(curve.GetKey(1).inSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, -2.0f);

    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).time, 6.0f);
    curve.RemoveKeys(2, 99); // clamped to the keys there are
    EXPECT_EQ(curve.GetKeyCount(), 2);
}

TEST(AnimationCurve, Equality)
{
    AnimationCurve a = UnitCurve(), b = UnitCurve();
    EXPECT_TRUE(a == b);
    b.SetRotationOrder(0);
    EXPECT_FALSE(a == b);
    b = UnitCurve();
    b.SetPreWrapMode(2);
    EXPECT_FALSE(a == b);
    b = UnitCurve();
    b.GetKey(0).outWeight = 0.5f;
    EXPECT_FALSE(a == b);
    a.GetKey(0).inSlope = kNaN;
    AnimationCurve c = a;
    EXPECT_FALSE(a == c); // NaN never equals
}
} // namespace
