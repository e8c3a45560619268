#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/core/curves/AnimationCurve.h"

namespace
{
AnimationCurve CurveOf(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

TEST(AnimationCurveTangents, SmoothMiddleKeyIgnoresTooShortSegments)
{
    AnimationCurve curve = CurveOf({Keyframe(0.0f, 0.0f), Keyframe(1e-6f, 5.0f), Keyframe(1.0f, 7.0f)});
    const float s2 = (7.0f - 5.0f) / (1.0f - 1e-6f);
    curve.SmoothKeyTangents(1, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 0.5f * s2);
    EXPECT_EQ(curve.GetKey(1).inSlope, curve.GetKey(1).outSlope);
    curve.SmoothKeyTangents(1, 1.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 0.0f);
    curve.SmoothKeyTangents(1, -1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, s2);
}

TEST(AnimationCurveTangents, SmoothEndKeysOfZeroLengthSegmentsGiveSlopeZero)
{
    AnimationCurve curve = CurveOf({Keyframe(2.0f, 1.0f), Keyframe(2.0f, 3.0f)});
    curve.GetKey(0).weightedMode = kWeightedOut;
    curve.SmoothKeyTangents(0, 0.0f);
    curve.SmoothKeyTangents(1, 0.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.0f);
    EXPECT_EQ(curve.GetKey(0).weightedMode, kWeightedOut); // left unchanged

    AnimationCurve normal = CurveOf({Keyframe(0.0f, 1.0f), Keyframe(2.0f, 5.0f)});
    normal.GetKey(0).outWeight = 0.9f;
    normal.SmoothKeyTangents(0, 0.0f);
    EXPECT_EQ(normal.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(normal.GetKey(0).outWeight, kDefaultKeyWeight);
}

// Only the middle keys ignore too short a segment; an end key takes its chord however short.
TEST(AnimationCurveTangents, SmoothEndKeysOfShortSegmentsTakeTheChord)
{
    AnimationCurve curve = CurveOf({Keyframe(1.0f, 0.0f), Keyframe(1.0f + 5e-6f, 1.0f)});
    const float chord = 1.0f / ((1.0f + 5e-6f) - 1.0f);
    curve.SmoothKeyTangents(0, 0.0f);
    curve.SmoothKeyTangents(1, 0.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, chord);
    EXPECT_EQ(curve.GetKey(0).inSlope, chord);
    EXPECT_EQ(curve.GetKey(1).inSlope, chord);
}

TEST(AnimationCurveTangents, AddKeySmooth)
{
    AnimationCurve curve = CurveOf({Keyframe(0.0f, 0.0f), Keyframe(2.0f, 4.0f)});
    EXPECT_EQ(curve.AddKeySmooth(2.0f, 9.0f), -1);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.0f);

    ASSERT_EQ(curve.AddKeySmooth(1.0f, 3.0f), 1);
    EXPECT_EQ(curve.GetKey(0).outSlope, 3.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.5f * 3.0f + 0.5f * 1.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 3.0f);
}

TEST(AnimationCurveTangents, SetLinearTangentsKeepsOuterSlopes)
{
    AnimationCurve curve = CurveOf({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 2.0f), Keyframe(3.0f, 1.0f)});
    curve.GetKey(0).inSlope = 7.0f;
    curve.GetKey(2).outSlope = -7.0f;
    curve.SetLinearTangents();
    EXPECT_EQ(curve.GetKey(0).inSlope, 7.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, -0.5f);
    EXPECT_EQ(curve.GetKey(2).inSlope, -0.5f);
    EXPECT_EQ(curve.GetKey(2).outSlope, -7.0f);
}

TEST(AnimationCurveTangents, HasWeightedKeys)
{
    Keyframe weighted(0.0f, 1.0f);
    weighted.weightedMode = kWeightedBoth;
    EXPECT_FALSE(CurveOf({weighted}).HasWeightedKeys());
    EXPECT_TRUE(CurveOf({weighted, Keyframe(1.0f, 1.0f)}).HasWeightedKeys());
    EXPECT_FALSE(CurveOf({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)}).HasWeightedKeys());
}

TEST(AnimationCurveTangents, ResampleWeightedSegment)
{
    Keyframe first(0.0f, 0.0f), last(1.0f, 1.0f);
    first.inSlope = -3.0f;
    first.outSlope = 2.0f;
    first.weightedMode = kWeightedOut;
    first.outWeight = 0.7f;
    last.outSlope = 5.0f;
    AnimationCurve curve = CurveOf({first, last, Keyframe(2.0f, 0.0f)});

    AnimationCurve out;
    ASSERT_TRUE(curve.ResampleWeightedSegments(out, 10.0f));
    ASSERT_EQ(out.GetKeyCount(), 12);
    EXPECT_EQ(out.GetKey(0).inSlope, -3.0f);
    EXPECT_EQ(out.GetKey(0).weightedMode, 0);
    for (int i = 1; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(out.GetKey(i).time, float(i) / 10.0f);
        EXPECT_EQ(out.GetKey(i).value, curve.Evaluate(float(i) / 10.0f));
    }
    EXPECT_EQ(out.GetKey(10).time, 1.0f);
    EXPECT_EQ(out.GetKey(10).outSlope, 5.0f);
    EXPECT_EQ(out.GetKey(10).weightedMode, 0);
    EXPECT_EQ(out.GetKey(11).time, 2.0f); // the plain segment after it is copied
    for (int i = 0; i < 10; ++i)
    {
        const Keyframe& a = out.GetKey(i);
        const Keyframe& b = out.GetKey(i + 1);
        float chord = (b.value - a.value) / (b.time - a.time);
        EXPECT_EQ(a.outSlope, chord);
        EXPECT_EQ(b.inSlope, chord);
    }

    AnimationCurve plain = CurveOf({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    EXPECT_FALSE(plain.ResampleWeightedSegments(out, 10.0f));
    EXPECT_EQ(out.GetKeyCount(), 0);
}

// A resample that would not end or would fill memory is refused before any key is made.
TEST(AnimationCurveTangents, ResampleRefusesRatesThatAreNotFiniteAndTooManyKeys)
{
    const auto weightedFrom0To = [](float end) {
        Keyframe first(0.0f, 0.0f);
        first.weightedMode = kWeightedOut;
        return CurveOf({first, Keyframe(end, 1.0f)});
    };
    // Keys 0 and T at one sample per second make the start, T - 1 samples and the end.
    const float lastAllowed = float(kMaxResampledKeys - 1);
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float end, rate;
        bool allowed;
    } cases[] = {
        {1.0f, 10.0f, true},
        {lastAllowed, 1.0f, true},
        {lastAllowed + 1.0f, 1.0f, false},
        {1.04e21f, 30.0f, false},
        {1.0f, infinity, false},
        {1.0f, -infinity, false},
        {1.0f, std::numeric_limits<float>::quiet_NaN(), false},
        {1.0f, 1e30f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weightedFrom0To(c.end).CanResampleWeightedSegments(c.rate), c.allowed) << c.end << " at " << c.rate;

    AnimationCurve out = CurveOf({Keyframe(0.0f, 0.0f)});
    EXPECT_FALSE(weightedFrom0To(1.0f).ResampleWeightedSegments(out, infinity));
    EXPECT_EQ(out.GetKeyCount(), 0);
    // Plain segments before the weighted one count too.
    AnimationCurve late = weightedFrom0To(lastAllowed);
    late.AddKey(Keyframe(-1.0f, 0.0f));
    EXPECT_FALSE(late.CanResampleWeightedSegments(1.0f));
}

TEST(AnimationCurveTangents, ResampleVectorCurvePerComponent)
{
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0, 0, 0)), b(0.5f, Vector3f(1, 2, 3));
    a.weightedMode = kWeightedOut;
    a.outWeight = Vector3f(0.5f, 0.2f, 0.9f);
    AnimationCurveVec3 curve, out;
    curve.AddKey(a);
    curve.AddKey(b);
    ASSERT_TRUE(curve.ResampleWeightedSegments(out, 4.0f));
    ASSERT_EQ(out.GetKeyCount(), 3);
    EXPECT_EQ(out.GetKey(1).time, 0.25f);
    EXPECT_EQ(out.GetKey(1).value, curve.Evaluate(0.25f));
    EXPECT_EQ(out.GetKey(1).inSlope, out.GetKey(1).value / 0.25f);
}
} // namespace
