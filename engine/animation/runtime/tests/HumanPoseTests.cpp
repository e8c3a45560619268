// Human poses: masked copies, composition and difference, scaling from the identity, mirroring,
// and the mixer and layer blends.
#include <gtest/gtest.h>
#include "engine/animation/runtime/tests/RuntimeTestMath.h"
#include <cmath>
#include "engine/animation/runtime/HumanPose.h"

namespace
{
using math::float4;
using math::xform;

// Every part set to something distinct.
HumanPose MakePose()
{
    HumanPose pose;
    pose.m_RootX = {{1.0f, 2.0f, 3.0f, 0.0f}, AboutY(0.4f), {1.0f, 1.0f, 1.0f, 1.0f}};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const float f = float(g + 1);
        pose.m_GoalArray[g].m_X = {{0.1f * f, -0.2f * f, 0.3f, 0.0f}, math::quatNormalize({0.1f * f, 0.2f, -0.3f, 1.0f}), {1.0f, 1.0f, 1.0f, 1.0f}};
        pose.m_GoalArray[g].m_WeightT = 0.25f * f;
    }
    for (int m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.01f * float(m + 1);
    for (int d = 0; d < HandPose::kDoFCount; ++d)
    {
        pose.m_LeftHandPose.m_DoFArray[d] = 0.5f + 0.01f * float(d);
        pose.m_RightHandPose.m_DoFArray[d] = -0.5f - 0.01f * float(d);
    }
    for (int k = 0; k < kTDoFCount; ++k)
        pose.m_TDoFArray[k] = {0.1f * float(k), 0.2f, -0.3f, 0.0f};
    return pose;
}

TEST(HumanPoseArithmetic, AMaskOfOnlyTheRootCopiesTheRootAndClearsTheRest)
{
    const HumanPose source = MakePose();
    HumanPose destination = MakePose();
    destination.m_LookAtWeight = {0.5f, 0.0f, 0.0f, 0.0f};
    HumanPoseMask rootOnly;
    rootOnly.Set(kMaskRootBit);
    CopyHumanPoseMasked(destination, source, rootOnly);
    EXPECT_EQ(destination.m_RootX.t, source.m_RootX.t);
    for (const HumanGoal& goal : destination.m_GoalArray)
        EXPECT_EQ(goal.m_X.q, math::quatIdentity());
    EXPECT_EQ(destination.m_DoFArray[10], 0.0f);
    EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(destination.m_TDoFArray[4].x, 0.0f);
    EXPECT_EQ(destination.m_LookAtWeight.x, 0.5f) << "look-at data is left as it was";

    const HumanPoseMask full = FullHumanPoseMask();
    EXPECT_EQ(full.words[2], 0x7FFFFu);
    EXPECT_TRUE(full.Test(82));
    HumanPose copy;
    CopyHumanPoseMasked(copy, source, full);
    EXPECT_EQ(copy.m_GoalArray[2].m_WeightT, source.m_GoalArray[2].m_WeightT) << "the full mask is the whole copy";
}

TEST(HumanPoseArithmetic, APoseRelativeToItselfIsTheIdentityAndScalingStartsThere)
{
    const HumanPose pose = MakePose();
    HumanPose difference;
    SubtractHumanPose(difference, pose, pose);
    EXPECT_TRUE(Near(difference.m_RootX.q, math::quatIdentity()));
    EXPECT_TRUE(Near(difference.m_GoalArray[3].m_X.t, math::kZero4));
    EXPECT_EQ(difference.m_DoFArray[7], 0.0f);

    HumanPose none;
    ScaleHumanPose(none, pose, 0.0f);
    EXPECT_TRUE(Near(none.m_RootX.q, math::quatIdentity()));
    EXPECT_EQ(none.m_DoFArray[7], 0.0f);

    HumanPose scaledRoot = pose;
    scaledRoot.m_RootX.s = {2.0f, 2.0f, 2.0f, 1.0f};
    HumanPose same;
    ScaleHumanPose(same, scaledRoot, 1.0f);
    EXPECT_TRUE(Near(same.m_RootX.q, pose.m_RootX.q));
    EXPECT_EQ(same.m_DoFArray[7], pose.m_DoFArray[7]);
    EXPECT_EQ(same.m_RootX.s.x, 1.0f) << "scales become 1";

    // b after a, then taken relative to b in place, gives b's frame: a ∘ b relative to b.
    HumanPose sum;
    AddHumanPose(sum, pose, pose);
    EXPECT_NEAR(sum.m_DoFArray[3], 2.0f * pose.m_DoFArray[3], 1e-7f);
    EXPECT_TRUE(Near(sum.m_RootX.q, math::quatMul(pose.m_RootX.q, pose.m_RootX.q)));
    SubtractHumanPose(sum, sum, pose);
    EXPECT_NEAR(sum.m_DoFArray[3], pose.m_DoFArray[3], 1e-7f);
}

TEST(HumanPoseArithmetic, MirroringExchangesSidesAndTwiceRestoresThePose)
{
    const HumanPose pose = MakePose();
    HumanPose mirrored = pose;
    MirrorHumanPose(mirrored);
    EXPECT_EQ(mirrored.m_DoFArray[0], pose.m_DoFArray[0]) << "front-back stays";
    EXPECT_EQ(mirrored.m_DoFArray[1], -pose.m_DoFArray[1]) << "left-right changes sign";
    EXPECT_EQ(mirrored.m_DoFArray[20], -pose.m_DoFArray[20]);
    EXPECT_EQ(mirrored.m_DoFArray[37], pose.m_DoFArray[46]);
    EXPECT_EQ(mirrored.m_DoFArray[29], pose.m_DoFArray[21]);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_X.t.x, -pose.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT) << "weights stay with their slot";
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[5], pose.m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(mirrored.m_TDoFArray[13].x, -pose.m_TDoFArray[17].x);
    EXPECT_EQ(mirrored.m_RootX.t.x, -pose.m_RootX.t.x);

    MirrorHumanPose(mirrored);
    for (int m = 0; m < kMuscleCount; ++m)
        EXPECT_EQ(mirrored.m_DoFArray[m], pose.m_DoFArray[m]) << m;
    for (int k = 0; k < kTDoFCount; ++k)
        EXPECT_EQ(mirrored.m_TDoFArray[k].x, pose.m_TDoFArray[k].x) << k;
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        EXPECT_EQ(mirrored.m_GoalArray[g].m_X.t, pose.m_GoalArray[g].m_X.t) << g;
        const float alignment = std::fabs(math::dot4(mirrored.m_GoalArray[g].m_X.q, pose.m_GoalArray[g].m_X.q));
        EXPECT_NEAR(alignment, 1.0f, 1e-5f) << "rotations come back up to sign, goal " << g;
    }
    EXPECT_EQ(mirrored.m_RootX.t, pose.m_RootX.t);
}

TEST(HumanPoseBlending, AccumulationKeepsOppositeSignsAndLeansShortWeightsToTheIdentity)
{
    HumanPose quarter;
    quarter.m_GoalArray[0].m_X.q = AboutY(1.5707964f);
    quarter.m_DoFArray[2] = 0.8f;
    HumanPose accumulator;
    ClearHumanPoseAccumulator(accumulator);
    EXPECT_EQ(accumulator.m_RootX.q, math::kZero4) << "a weighted sum starts from a zero rotation";
    AccumulateHumanPose(accumulator, quarter, 0.25f);
    NormalizeHumanPoseAccumulation(accumulator, 0.25f);
    EXPECT_TRUE(Near(accumulator.m_GoalArray[0].m_X.q, math::quatNormalize(quarter.m_GoalArray[0].m_X.q * 0.25f + float4{0.0f, 0.0f, 0.0f, 0.75f})));
    EXPECT_NEAR(accumulator.m_DoFArray[2], 0.2f, 1e-7f) << "values stay weighted sums";

    HumanPose opposite = quarter;
    opposite.m_GoalArray[0].m_X.q = quarter.m_GoalArray[0].m_X.q * -1.0f;
    ClearHumanPoseAccumulator(accumulator);
    AccumulateHumanPose(accumulator, quarter, 0.5f);
    AccumulateHumanPose(accumulator, opposite, 0.5f);
    EXPECT_TRUE(Near(accumulator.m_GoalArray[0].m_X.q, quarter.m_GoalArray[0].m_X.q)) << "q and -q never cancel";
}

TEST(HumanPoseBlending, LayersBlendOrAddOnlyWhereTheMaskIsSetAndOnlyForPositiveWeights)
{
    const HumanPose source = MakePose();
    HumanPoseMask muscles;
    for (int m = 0; m < kMuscleCount; ++m)
        muscles.Set(kMaskFirstMuscleBit + m);
    muscles.Set(kMaskFirstGoalBit + 1);

    for (float w : {0.0f, -1.0f})
    {
        HumanPose destination;
        BlendHumanPoseMasked(destination, source, muscles, w);
        AddHumanPoseMasked(destination, source, muscles, w);
        EXPECT_EQ(destination.m_DoFArray[4], 0.0f) << w;
    }

    HumanPose copied;
    BlendHumanPoseMasked(copied, source, muscles, 1.5f);
    EXPECT_EQ(copied.m_DoFArray[4], source.m_DoFArray[4]);
    EXPECT_EQ(copied.m_GoalArray[1].m_X.q, source.m_GoalArray[1].m_X.q);
    EXPECT_EQ(copied.m_GoalArray[0].m_X.q, math::quatIdentity()) << "unmasked goals keep the destination";
    EXPECT_EQ(copied.m_GoalArray[1].m_WeightT, 0.0f) << "goal weights are never touched";
    EXPECT_EQ(copied.m_RootX.t, math::kZero4);

    HumanPose half;
    BlendHumanPoseMasked(half, source, muscles, 0.5f);
    EXPECT_NEAR(half.m_DoFArray[4], 0.5f * source.m_DoFArray[4], 1e-7f);
    EXPECT_TRUE(Near(half.m_GoalArray[1].m_X.q, math::quatNlerp(math::quatIdentity(), source.m_GoalArray[1].m_X.q, 0.5f)));

    HumanPose unchanged = source;
    const HumanPose identity;
    AddHumanPoseMasked(unchanged, identity, FullHumanPoseMask(), 1.0f);
    EXPECT_TRUE(Near(unchanged.m_RootX.t, source.m_RootX.t));
    EXPECT_TRUE(Near(unchanged.m_RootX.q, source.m_RootX.q));
    EXPECT_EQ(unchanged.m_DoFArray[9], source.m_DoFArray[9]);

    // An additive layer moves in the frame of the pose below it.
    HumanPose below;
    below.m_RootX.q = AboutY(1.5707964f);
    HumanPose step;
    step.m_RootX.t = {1.0f, 0.0f, 0.0f, 0.0f};
    AddHumanPoseMasked(below, step, FullHumanPoseMask(), 0.5f);
    EXPECT_TRUE(Near(below.m_RootX.t, {0.0f, 0.0f, -0.5f, 0.0f}));
}
} // namespace
