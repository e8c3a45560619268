// Root motion of a clip between two evaluations: motion curves, root curves under the bake
// settings, whole loop cycles, mirroring of humanoid feet; and the clip's human pose.
#include <gtest/gtest.h>
#include "engine/animation/runtime/tests/RuntimeTestMath.h"
#include <cmath>
#include "engine/animation/runtime/ClipMotion.h"
#include "engine/animation/runtime/ClipRootMotion.h"

namespace
{
using math::float4;
using math::xform;

constexpr int kSlots = 21;

xform At(float x, float y, float z, const float4& q = math::quatIdentity())
{
    return {{x, y, z, 0.0f}, q, math::kUnitScale4};
}

// A clip constant whose curve groups (seven values each) read value slots 0, 7 and 14, with the
// start and stop values of every slot.
struct ClipFixture
{
    ClipFixture()
    {
        constant.m_ValueArrayCount = kSlots;
        constant.m_ValueArrayDelta = deltas;
    }
    void MapGroup(int first, int slot)
    {
        for (int k = 0; k < 7; ++k)
            constant.m_IndexArray[first + k] = slot + k;
    }
    static void Write(float* values, int slot, const xform& x)
    {
        const float v[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
        for (int k = 0; k < 7; ++k)
            values[slot + k] = v[k];
    }
    void WriteEnds(int slot, const xform& start, const xform& stop)
    {
        float first[kSlots] = {}, last[kSlots] = {};
        Write(first, slot, start);
        Write(last, slot, stop);
        for (int k = 0; k < 7; ++k)
            deltas[slot + k] = {first[slot + k], last[slot + k]};
    }
    RootMotionResult Extract(float previous, float current, float speed = 1.0f, bool humanoid = false)
    {
        ClipTimeState time;
        time.previousNormalizedTime = previous;
        time.normalizedTime = current;
        time.speed = speed;
        time.mirror = mirror;
        RootMotionResult result;
        ExtractRootMotion(constant, time, previousValues, currentValues, GenericRootMotionInput(), result, motion, humanoid, false);
        return result;
    }

    ClipMuscleConstant constant;
    ValueDelta deltas[kSlots] = {};
    float previousValues[kSlots] = {};
    float currentValues[kSlots] = {};
    ClipMotionState motion;
    bool mirror = false;
};

// Motion curves going from z = 0 to z = 4 over one cycle.
struct MotionClip : ClipFixture
{
    MotionClip()
    {
        MapGroup(0, 0);
        WriteEnds(0, At(0, 0, 0), At(0, 0, 4));
    }
    void Place(float previousZ, float currentZ)
    {
        Write(previousValues, 0, At(0, 0, previousZ));
        Write(currentValues, 0, At(0, 0, currentZ));
    }
};

TEST(ClipRootMotion, AClipStandingStillHasNoDelta)
{
    MotionClip clip;
    clip.Place(1.2f, 1.2f);
    const RootMotionResult result = clip.Extract(0.3f, 0.3f);
    EXPECT_EQ(result.deltaTime, 0.0f);
    EXPECT_EQ(result.deltaPosition, math::kZero4);
    EXPECT_EQ(result.deltaRotation, math::quatIdentity());
    EXPECT_TRUE(clip.motion.writePosition);
}

TEST(ClipRootMotion, LoopingAcrossTwoSeamsAddsTwoWorldCycles)
{
    MotionClip clip;
    clip.constant.m_LoopTime = true;
    clip.Place(3.6f, 0.4f); // normalized 0.9 and 2.1 of a 4-unit cycle
    const RootMotionResult result = clip.Extract(0.9f, 2.1f);
    EXPECT_NEAR(result.deltaPosition.z, 4.8f, 1e-5f) << "0.4 + 2 · 4 - 3.6";
    EXPECT_NEAR(result.deltaTime, 1.2f, 1e-6f);
    EXPECT_TRUE(Near(clip.motion.motionX.t, {0.0f, 0.0f, 0.4f, 0.0f}));
}

TEST(ClipRootMotion, WholeCyclesRunFromStartToStopOrBack)
{
    const xform start = At(0, 0, 0), stop = At(1, 0, 4, AboutY(0.5f));
    const xform x = At(0, 2, 0);
    EXPECT_EQ(AccumulateCycles(x, start, stop, 0, 1.0f).t, x.t);
    EXPECT_TRUE(Near(AccumulateCycles(x, start, stop, 1, 1.0f).t, {1.0f, 2.0f, 4.0f, 0.0f}));
    struct Case
    {
        int32_t cycles;
        float speed;
        bool forward;
    };
    // -0 counts as playing backwards.
    const Case cases[] = {{1, 1.0f, true}, {-1, -1.0f, true}, {-1, 1.0f, false}, {1, -0.0f, false}};
    for (const Case& c : cases)
    {
        const xform moved = AccumulateCycles(x, start, stop, c.cycles, c.speed);
        EXPECT_NEAR(moved.t.y, 2.0f, 1e-5f) << c.cycles << " at " << c.speed;
        EXPECT_TRUE(Near(moved.q, c.forward ? stop.q : math::quatConjugate(stop.q)));
        // A backward cycle undoes a forward one.
        if (!c.forward)
        {
            EXPECT_TRUE(Near(AccumulateCycles(moved, start, stop, 1, 1.0f).t, x.t));
        }
    }
    EXPECT_TRUE(Near(RepeatTransform(At(1, 0, 0, AboutY(1.5707964f)), 2).t, {1.0f, 0.0f, -1.0f, 0.0f}));
}

// Root curves only: the body root turns about y, tilts about x and walks along z.
struct RootClip : ClipFixture
{
    RootClip()
    {
        MapGroup(7, 0);
        WriteEnds(0, At(2, 1, 3), At(2, 1, 7));
        const float4 tilt{std::sin(0.2f), 0.0f, 0.0f, std::cos(0.2f)};
        Write(previousValues, 0, At(2, 1, 4, math::quatMul(AboutY(0.1f), tilt)));
        Write(currentValues, 0, At(2.5f, 1, 5, math::quatMul(AboutY(0.4f), tilt)));
    }
};

TEST(ClipRootMotion, RootCurvesMoveOnlyByTheirHeadingAndWhatTheLoopDoesNotBake)
{
    RootClip turning;
    const RootMotionResult turn = turning.Extract(0.25f, 0.5f);
    EXPECT_NEAR(turn.deltaRotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.deltaRotation.z, 0.0f, 1e-6f);
    EXPECT_TRUE(Near(turn.deltaRotation, AboutY(0.3f), 1e-4f));
    EXPECT_EQ(turn.horizontalWeight, 1.0f);

    RootClip baked;
    baked.constant.m_LoopBlendOrientation = true;
    baked.constant.m_LoopBlendPositionXZ = true;
    const RootMotionResult still = baked.Extract(0.25f, 0.5f);
    EXPECT_EQ(still.deltaRotation, math::quatIdentity());
    EXPECT_EQ(still.deltaPosition.x, 0.0f);
    EXPECT_EQ(still.deltaPosition.z, 0.0f);
    EXPECT_EQ(still.horizontalWeight, 0.0f);

    RootClip original;
    original.constant.m_KeepOriginalPositionXZ = true;
    original.Extract(0.25f, 0.5f);
    EXPECT_TRUE(Near(original.motion.startX.t, {0.0f, 0.0f, 0.0f, 0.0f})) << "the height is measured from the start as well";
    EXPECT_NEAR(original.motion.currentX.t.x, 0.5f, 1e-6f) << "shifted by the start's x and z";
    EXPECT_NEAR(original.motion.currentX.t.z, 2.0f, 1e-6f);

    // All four rotation curves present and zero: an identity, never NaN.
    RootClip zero;
    for (int k = 3; k < 7; ++k)
        zero.previousValues[k] = zero.currentValues[k] = 0.0f;
    const RootMotionResult unturned = zero.Extract(0.25f, 0.5f);
    EXPECT_EQ(unturned.deltaRotation, math::quatIdentity());
    EXPECT_FALSE(std::isnan(zero.motion.bodyX.q.w));
}

// A humanoid whose body rides its motion, with the left foot at x = -0.2 and the right at 0.3.
struct HumanoidClip : MotionClip
{
    HumanoidClip()
    {
        MapGroup(7, 0);
        MapGroup(14, 7);
        MapGroup(21, 14);
        Write(previousValues, 0, At(0, 0, 0));
        Write(currentValues, 0, At(1, 0, 2));
        for (float* values : {previousValues, currentValues})
        {
            Write(values, 7, At(-0.2f, 0, 0));
            Write(values, 14, At(0.3f, 0, 0));
        }
    }
};

TEST(ClipRootMotion, AMirroredHumanoidExchangesItsFeetAndTurnsItsMotion)
{
    HumanoidClip plain;
    const RootMotionResult straight = plain.Extract(0.0f, 0.5f, 1.0f, true);
    EXPECT_NEAR(straight.leftFootX.t.x, -0.2f, 1e-6f);
    EXPECT_NEAR(straight.deltaPosition.x, 1.0f, 1e-6f);
    EXPECT_NEAR(straight.leftFootSpeed, std::sqrt(5.0f) / 0.5f, 1e-4f) << "the foot rides the moving body";

    HumanoidClip mirrored;
    mirrored.mirror = true;
    const RootMotionResult flipped = mirrored.Extract(0.0f, 0.5f, 1.0f, true);
    EXPECT_NEAR(flipped.leftFootX.t.x, -0.3f, 1e-6f);
    EXPECT_NEAR(flipped.rightFootX.t.x, 0.2f, 1e-6f);
    EXPECT_NEAR(flipped.deltaPosition.x, -1.0f, 1e-6f);

    // Time running backwards gives a negative interval and negative speeds.
    HumanoidClip rewound;
    const RootMotionResult back = rewound.Extract(0.5f, 0.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(back.deltaTime, -0.5f);
    EXPECT_LT(back.leftFootSpeed, 0.0f);

    HumanoidClip twice;
    twice.mirror = true;
    twice.constant.m_Mirror = true;
    EXPECT_NEAR(twice.Extract(0.0f, 0.5f, 1.0f, true).deltaPosition.x, 1.0f, 1e-6f) << "two mirrors cancel";
}

TEST(ClipHumanPose, ThePoseSitsOnTheBodyAndMirrorsOnlyOnce)
{
    HumanoidClip clip;
    clip.constant.m_IndexArray[kFirstMuscleCurve + 1] = 20;
    clip.currentValues[20] = 0.5f;
    ClipMotionState motion;
    motion.bodyX = At(0, 1, 0);
    ClipTimeState time;
    time.normalizedTime = 0.5f;

    HumanPose pose;
    EvaluateClipHumanPose(clip.constant, time, clip.currentValues, motion, pose);
    EXPECT_EQ(pose.m_DoFArray[1], 0.5f);
    EXPECT_TRUE(Near(pose.m_GoalArray[0].m_X.t, {-0.2f, 1.0f, 0.0f, 0.0f})) << "goals are stored relative to the body root";

    time.mirror = true;
    EvaluateClipHumanPose(clip.constant, time, clip.currentValues, motion, pose);
    EXPECT_EQ(pose.m_DoFArray[1], -0.5f);
    clip.constant.m_Mirror = true;
    EvaluateClipHumanPose(clip.constant, time, clip.currentValues, motion, pose);
    EXPECT_EQ(pose.m_DoFArray[1], 0.5f);

    // The loop seam correction is nothing at the start of the cycle.
    clip.constant.m_Mirror = false;
    time.mirror = false;
    time.normalizedTime = 0.0f;
    clip.constant.m_LoopTime = clip.constant.m_LoopBlend = true;
    clip.constant.m_DeltaPose.m_DoFArray[1] = 3.0f;
    EvaluateClipHumanPose(clip.constant, time, clip.currentValues, motion, pose);
    EXPECT_EQ(pose.m_DoFArray[1], 0.5f);
    time.normalizedTime = 0.5f;
    EvaluateClipHumanPose(clip.constant, time, clip.currentValues, motion, pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], 2.0f);
}

TEST(ClipHumanPose, UnanimatedAttributesReadAsTheIdentityPose)
{
    ClipFixture clip;
    HumanPose pose = HumanPose();
    pose.m_DoFArray[3] = 9.0f;
    ReadHumanPose(clip.constant, clip.currentValues, pose);
    EXPECT_EQ(pose.m_RootX.q, math::quatIdentity());
    EXPECT_EQ(pose.m_DoFArray[3], 0.0f);

    // Only the first three rotation lanes animated: w defaults to 1 before normalising.
    for (int k = 0; k < 3; ++k)
        clip.constant.m_IndexArray[kFirstRootCurve + 3 + k] = k;
    clip.currentValues[1] = 1.0f;
    ReadHumanPose(clip.constant, clip.currentValues, pose);
    EXPECT_TRUE(Near(pose.m_RootX.q, {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)}));
}
} // namespace
