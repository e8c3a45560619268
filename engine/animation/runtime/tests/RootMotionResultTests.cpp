// Root motion results: mixing without cancelling, normalising short weights, layer blends by the
// humanoid mask, and velocities.
#include <gtest/gtest.h>
#include "engine/animation/runtime/tests/RuntimeTestMath.h"
#include <cmath>
#include "engine/animation/runtime/RootMotionResult.h"

namespace
{
using math::float4;

HumanPoseMask Bits(std::initializer_list<int> bits)
{
    HumanPoseMask mask;
    for (int bit : bits)
        mask.Set(bit);
    return mask;
}

TEST(RootMotionResults, MixingKeepsOppositeSignsAndShortWeightsLeanToTheIdentity)
{
    RootMotionResult a, b;
    a.deltaRotation = AboutY(0.6f);
    b.deltaRotation = a.deltaRotation * -1.0f;
    a.gravityWeight = 1.0f;
    RootMotionResult mix;
    ClearRootMotionResultForAccumulation(mix, false);
    AccumulateRootMotionResult(mix, a, false, HumanPoseMask(), 0.5f);
    AccumulateRootMotionResult(mix, b, false, HumanPoseMask(), 0.5f);
    NormalizeRootMotionResult(mix, false, HumanPoseMask(), 1.0f);
    EXPECT_TRUE(Near(mix.deltaRotation, a.deltaRotation));
    EXPECT_FLOAT_EQ(mix.gravityWeight, 0.5f);

    RootMotionResult nothing;
    ClearRootMotionResultForAccumulation(nothing, true);
    nothing.deltaRotation = {0.0f, 0.2f, 0.0f, 0.1f};
    nothing.gravityWeight = 0.3f;
    NormalizeRootMotionResult(nothing, true, FullHumanPoseMask(), 0.0f);
    EXPECT_EQ(nothing.gravityWeight, 0.3f) << "no weight to divide by";
    EXPECT_TRUE(Near(nothing.deltaRotation, math::quatNormalize({0.0f, 0.2f, 0.0f, 1.1f})));
    EXPECT_EQ(nothing.leftFootX.q, math::quatIdentity()) << "a zero rotation plus the rest is the identity";
}

TEST(RootMotionResults, LayerBlendsFollowTheHumanoidMask)
{
    RootMotionResult below, layer;
    below.leftFootSpeed = 2.0f;
    layer.leftFootSpeed = 3.0f;
    below.deltaPosition = {0.0f, 0.0f, 1.0f, 0.0f};
    layer.deltaPosition = {0.0f, 0.0f, 3.0f, 0.0f};
    layer.rightFootX.t = {1.0f, 0.0f, 0.0f, 0.0f};
    layer.horizontalWeight = 1.0f;

    RootMotionResult humanoid = below;
    BlendRootMotionResult(humanoid, layer, true, Bits({kMaskRootBit, kMaskFirstGoalBit}), 0.5f);
    EXPECT_EQ(humanoid.leftFootSpeed, 3.0f) << "speeds take the larger, not the mean";
    EXPECT_FLOAT_EQ(humanoid.deltaPosition.z, 2.0f);
    EXPECT_EQ(humanoid.rightFootX.t.x, 0.0f) << "the right foot is not in the mask";
    EXPECT_FLOAT_EQ(humanoid.horizontalWeight, 0.5f);

    RootMotionResult generic = below;
    BlendRootMotionResult(generic, layer, false, HumanPoseMask(), 0.5f);
    EXPECT_FLOAT_EQ(generic.deltaPosition.z, 2.0f) << "without the humanoid flag the mask is ignored";
    EXPECT_EQ(generic.leftFootSpeed, 2.0f) << "and only the root part is processed";

    RootMotionResult feetOnly = below;
    CopyRootMotionResult(feetOnly, layer, true, Bits({kMaskFirstGoalBit + 1}));
    EXPECT_EQ(feetOnly.deltaPosition.z, 1.0f);
    EXPECT_EQ(feetOnly.rightFootX.t.x, 1.0f);
    EXPECT_EQ(feetOnly.horizontalWeight, 1.0f) << "always copied for humanoids";
}

TEST(RootMotionResults, VelocitiesArePerSecondAndZeroWithoutTime)
{
    RootMotionResult result;
    result.deltaPosition = {1.0f, 0.0f, -2.0f, 0.0f};
    result.deltaRotation = AboutY(0.5f);
    EXPECT_EQ(GetVelocity(result), math::kZero4);
    EXPECT_EQ(GetAngularVelocity(result), math::kZero4);

    result.deltaTime = 0.25f;
    EXPECT_TRUE(Near(GetVelocity(result), {4.0f, 0.0f, -8.0f, 0.0f}));
    EXPECT_TRUE(Near(GetAngularVelocity(result), {0.0f, 2.0f, 0.0f, 0.0f}));

    ResetRootMotionResultKeepWeights(result);
    EXPECT_EQ(result.deltaTime, 0.0f);
}
} // namespace
