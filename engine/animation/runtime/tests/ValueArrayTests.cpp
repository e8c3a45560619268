// Value arrays: creation defaults, the mixer blend, layer blends and pose differences.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/runtime/MuscleClip.h"
#include "engine/animation/runtime/ValueArray.h"

namespace
{
using math::float4;

class ValueArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // One position, one quaternion, one scale, one float, one int, one bool.
        constant = CreateValueArrayConstant(0, 6, heap);
        const uint32_t kinds[] = {kValuePosition, kValueQuaternion, kValueScale, kValueFloat, kValueInt, kValueBool};
        for (uint32_t i = 0; i < 6; ++i)
            constant->m_ValueArray[i] = {100 + i, kinds[i], 0};
        for (ValueArray*& values : {std::ref(a), std::ref(b), std::ref(out), std::ref(defaults)})
            values = CreateValueArray(*constant, heap);
        all = CreateValueArrayMask(*constant, heap);
        SetValueArrayMask(*all, 1);
        written = CreateValueArrayMask(*constant, heap);
        weights = CreateValueArrayWeight(*constant, heap);
    }
    void TearDown() override
    {
        for (ValueArray* values : {a, b, out, defaults})
            DestroyValueArray(values, heap);
        DestroyValueArrayMask(all, heap);
        DestroyValueArrayMask(written, heap);
        DestroyValueArrayWeight(weights, heap);
        DestroyValueArrayConstant(constant, heap);
    }

    ravidez::memory::HeapAllocator heap{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray *a = nullptr, *b = nullptr, *out = nullptr, *defaults = nullptr;
    ValueArrayMask *all = nullptr, *written = nullptr;
    ValueArrayWeight* weights = nullptr;
};

TEST_F(ValueArrayTest, CreationWritesEachKindsDefault)
{
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 64);
    EXPECT_EQ((float4{0, 0, 0, 0}), a->m_PositionValues[0]);
    EXPECT_EQ((float4{0, 0, 0, 1}), a->m_QuaternionValues[0]);
    EXPECT_EQ((float4{1, 1, 1, 0}), a->m_ScaleValues[0]);
    EXPECT_EQ(1u, a->m_BoolCount);
    EXPECT_EQ(2, FindValueIndex(constant, 102));
    EXPECT_EQ(-1, FindValueIndex(constant, 7));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 7));
}

TEST_F(ValueArrayTest, AMixerBlendTakesTheMissingWeightFromTheDefaults)
{
    a->m_PositionValues[0] = {1, 0, 0, 0};
    b->m_PositionValues[0] = {0, 1, 0, 0};
    defaults->m_PositionValues[0] = {0, 0, 10, 0};
    a->m_FloatValues[0] = 1.0f;
    b->m_FloatValues[0] = 2.0f;
    defaults->m_FloatValues[0] = 10.0f;
    ValueArrayAccumulate(*a, *all, *out, *written, *weights, 0.3f);
    ValueArrayAccumulate(*b, *all, *out, *written, *weights, 0.5f);
    ValueArrayAddDefaults(defaults, *written, *weights, *out);
    const float4 position = out->m_PositionValues[0];
    EXPECT_FLOAT_EQ(0.3f, position.x);
    EXPECT_FLOAT_EQ(0.5f, position.y);
    EXPECT_NEAR(2.0f, position.z, 1e-6f);
    EXPECT_NEAR(0.3f + 1.0f + 2.0f, out->m_FloatValues[0], 1e-6f);
}

TEST_F(ValueArrayTest, IntsTakeTheFirstStrongestInput)
{
    const float weightsOfInputs[] = {0.4f, 0.6f, 0.6f};
    for (int32_t i = 0; i < 3; ++i)
    {
        a->m_IntValues[0] = i + 1;
        ValueArrayAccumulate(*a, *all, *out, *written, *weights, weightsOfInputs[i]);
    }
    EXPECT_EQ(2, out->m_IntValues[0]);
}

TEST_F(ValueArrayTest, OppositeQuaternionsAccumulateAlikeAndZeroNormalisesToIdentity)
{
    const float4 q{0.0f, 0.70710677f, 0.0f, 0.70710677f};
    a->m_QuaternionValues[0] = q;
    b->m_QuaternionValues[0] = q * -1.0f;
    ValueArrayAccumulate(*a, *all, *out, *written, *weights, 0.5f);
    ValueArrayAccumulate(*b, *all, *out, *written, *weights, 0.5f);
    ValueArrayAddDefaults(nullptr, *written, *weights, *out);
    EXPECT_NEAR(q.y, out->m_QuaternionValues[0].y, 1e-6f);
    EXPECT_NEAR(q.w, out->m_QuaternionValues[0].w, 1e-6f);

    SetValueArrayMask(*written, 0);
    a->m_QuaternionValues[0] = {0, 0, 0, 0};
    ValueArrayAccumulate(*a, *all, *out, *written, *weights, 1.0f);
    ValueArrayAddDefaults(nullptr, *written, *weights, *out);
    EXPECT_EQ(math::quatIdentity(), out->m_QuaternionValues[0]);
}

TEST_F(ValueArrayTest, LayerBlendOfAnIntSwitchesAboveHalfWeight)
{
    defaults->m_IntValues[0] = 3;
    a->m_IntValues[0] = 9;
    ValueArrayLayerBlend(*defaults, *a, *all, false, *out, *written, 0.5f);
    EXPECT_EQ(3, out->m_IntValues[0]);
    EXPECT_EQ(0, written->m_IntValues[0]);
    ValueArrayLayerBlend(*defaults, *a, *all, false, *out, *written, 0.51f);
    EXPECT_EQ(9, out->m_IntValues[0]);
    EXPECT_EQ(1, written->m_IntValues[0]);
}

TEST_F(ValueArrayTest, AdditiveLayersAddScalesAndRotateOnTheRight)
{
    defaults->m_ScaleValues[0] = {1, 1, 1, 0};
    a->m_ScaleValues[0] = {2, 2, 2, 0};
    a->m_QuaternionValues[0] = {0, 0.70710677f, 0, 0.70710677f};
    ValueArrayLayerBlend(*defaults, *a, *all, true, *out, *written, 1.0f);
    EXPECT_EQ((float4{3, 3, 3, 0}), out->m_ScaleValues[0]);
    EXPECT_NEAR(0.70710677f, out->m_QuaternionValues[0].y, 1e-6f);
}

TEST_F(ValueArrayTest, ADifferenceAddsBackWhatWasSubtracted)
{
    a->m_PositionValues[0] = {1, 2, 3, 0};
    a->m_QuaternionValues[0] = {0, 0.70710677f, 0, 0.70710677f};
    ValueArrayCopy(*a, *out);
    ValueArraySubtractReference(*b, *all, *out);
    EXPECT_EQ((float4{1, 2, 3, 0}), out->m_PositionValues[0]) << "b is the default pose";
    ValueArray* sum = CreateValueArray(*constant, heap);
    ValueArrayAddDifference(*a, *b, *all, *sum, 0.5f);
    EXPECT_EQ((float4{0.5f, 1, 1.5f, 0}), sum->m_PositionValues[0]);
    DestroyValueArray(sum, heap);

    const TransformSlots none{-1, -1, -1};
    XformCopy(none, *a, *b);
    EXPECT_EQ((float4{0, 0, 0, 0}), b->m_PositionValues[0]) << "-1 slots are skipped";
}
} // namespace

namespace
{
TEST(MuscleClipRecords, DefaultsOfTheRootRecordAndHandPoses)
{
    ClipMuscleConstant clip;
    EXPECT_EQ(1.0f, clip.m_StopTime);
    EXPECT_TRUE(clip.m_StartAtOrigin);
    EXPECT_TRUE(clip.m_KeepOriginalPositionY);
    EXPECT_FALSE(HasMotionCurves(clip));
    EXPECT_FALSE(HasHumanCurves(clip));
    EXPECT_EQ(0u, GetClipCurveCount(clip));
    EXPECT_EQ(math::quatIdentity(), clip.m_DeltaPose.m_GoalArray[3].m_X.q);

    HandPose hand;
    hand.m_DoFArray[19] = 0.5f;
    hand.m_Grab = 1.0f;
    HandPose other;
    CopyHandPoseDoF(hand, other);
    EXPECT_EQ(0.5f, other.m_DoFArray[19]);
    EXPECT_EQ(0.0f, other.m_Grab) << "only the degrees of freedom";
    ResetHandPose(hand);
    EXPECT_EQ(0.0f, hand.m_DoFArray[19]);
    EXPECT_EQ((math::float4{1, 1, 1, 1}), hand.m_GrabX.s);
}
} // namespace

TEST(AnimationMathLanes, TheVectorPathGivesTheScalarTwinsBits)
{
    const math::float4 a{1.5f, -2.25f, 3.0e-20f, 7.0f};
    const math::float4 b{0.1f, 1.0e30f, -3.0e-20f, -0.0f};
    const auto same = [](const math::float4& x, const math::float4& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    EXPECT_TRUE(same(a + b, math::scalar::add(a, b)));
    EXPECT_TRUE(same(a - b, math::scalar::sub(a, b)));
    EXPECT_TRUE(same(a * 0.3f, math::scalar::scale(a, 0.3f)));
    EXPECT_TRUE(same(0.3f * b, math::scalar::scale(b, 0.3f)));
}
