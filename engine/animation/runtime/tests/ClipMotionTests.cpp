// A clip constant's precomputed motion: start and stop values and the average speeds of a root
// that turns and moves at known rates.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/animation/runtime/Clip.h"
#include "engine/animation/runtime/ClipMotion.h"

namespace
{
// A dense clip of the seven root curves (t.x, t.y, t.z, q.x, q.y, q.z, q.w) over one second at
// 20 frames a second: the root yaws at omega and moves at speed along its own z.
Clip* MakeRootClip(RuntimeBaseAllocator& allocator, float omega, float speed)
{
    Clip* clip = CreateEmptyClip(allocator);
    constexpr int32_t kFrames = 22;
    float* samples = allocator.ConstructArray<float>(kFrames * 7, 4);
    for (int32_t f = 0; f < kFrames; ++f)
    {
        const float t = float(f) / 20.0f;
        float* frame = samples + f * 7;
        // Moving along its own z while turning: the path integrates the heading.
        frame[0] = omega == 0.0f ? 0.0f : speed * (1.0f - std::cos(omega * t)) / omega;
        frame[1] = 0.0f;
        frame[2] = omega == 0.0f ? speed * t : speed * std::sin(omega * t) / omega;
        frame[3] = 0.0f;
        frame[4] = std::sin(omega * t * 0.5f);
        frame[5] = 0.0f;
        frame[6] = std::cos(omega * t * 0.5f);
    }
    clip->m_DenseClip.m_FrameCount = kFrames;
    clip->m_DenseClip.m_CurveCount = 7;
    clip->m_DenseClip.m_SampleRate = 20.0f;
    clip->m_DenseClip.m_SampleArraySize = kFrames * 7;
    clip->m_DenseClip.m_SampleArray = samples;
    return clip;
}

ClipMuscleConstant& MakeConstant(RuntimeBaseAllocator& allocator, float omega, float speed)
{
    ClipMuscleConstant& constant = *CreateClipMuscleConstant(MakeRootClip(allocator, omega, speed), allocator);
    for (int32_t k = 0; k < 7; ++k)
        constant.m_IndexArray[7 + k] = k;
    return constant;
}

TEST(ClipMotion, StartAndStopValuesAndTheRootAtBothEnds)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    ClipMuscleConstant& constant = MakeConstant(allocator, 0.0f, 2.0f);
    ASSERT_EQ(constant.m_ValueArrayCount, 7u);
    ComputeClipStartStopValues(constant, false);
    EXPECT_EQ(constant.m_ValueArrayDelta[2].m_Start, 0.0f);
    EXPECT_NEAR(constant.m_ValueArrayDelta[2].m_Stop, 2.0f, 1e-5f);
    EXPECT_NEAR(constant.m_StopX.t.z, 2.0f, 1e-5f);
    EXPECT_NEAR(ReadStopX(constant, 7).t.z, 2.0f, 1e-5f);

    ClipMuscleConstant& empty = *CreateClipMuscleConstant(CreateEmptyClip(allocator), allocator);
    EXPECT_TRUE(empty.m_ValueArrayDelta.IsNull()) << "no curves, no storage";
    ComputeClipStartStopValues(empty, false);
    const math::xform identity = ReadValueX(empty, nullptr, 7);
    EXPECT_EQ(identity.q.w, 1.0f) << "unanimated attributes read as their defaults";
}

TEST(ClipMotion, AHumanoidClipKeepsItsStartPoseRelativeToItsStopAndItsFeet)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    ClipMuscleConstant& constant = MakeConstant(allocator, 0.0f, 2.0f);
    // The left foot goal's z reads the root's z curve: 0 at the start, 2 at the stop.
    constant.m_IndexArray[kFirstGoalCurve + 2] = 2;
    ComputeClipStartStopValues(constant, true);
    EXPECT_NEAR(constant.m_DeltaPose.m_RootX.t.z, -2.0f, 1e-5f) << "the start relative to the stop";
    EXPECT_NEAR(constant.m_DeltaPose.m_GoalArray[0].m_X.t.z, -2.0f, 1e-5f);
    EXPECT_EQ(constant.m_LeftFootStartX.t.z, 0.0f);
    EXPECT_EQ(constant.m_RightFootStartX.q, math::quatIdentity());
}

TEST(ClipMotion, AveragesFollowTheRootsTurnAndMotion)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    ClipMuscleConstant& forward = MakeConstant(allocator, 0.0f, 2.0f);
    ComputeClipAverageSpeed(forward, 20);
    EXPECT_NEAR(forward.m_AverageSpeed.x, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.m_AverageSpeed.z, 2.0f, 1e-3f);

    ClipMuscleConstant& turning = MakeConstant(allocator, 0.5f, 1.0f);
    ComputeClipAverageSpeed(turning, 20);
    EXPECT_NEAR(turning.m_AverageAngularSpeed, 0.5f, 1e-3f);
    EXPECT_NEAR(turning.m_AverageSpeed.z, 1.0f, 1e-2f) << "forward in its own frame";

    ClipMuscleConstant& mirrored = MakeConstant(allocator, 0.5f, 1.0f);
    mirrored.m_Mirror = true;
    ComputeClipAverageSpeed(mirrored, 20);
    EXPECT_NEAR(mirrored.m_AverageAngularSpeed, -0.5f, 1e-3f);

    ClipMuscleConstant& blended = MakeConstant(allocator, 0.5f, 1.0f);
    blended.m_LoopBlendOrientation = true;
    ComputeClipAverageSpeed(blended, 20);
    EXPECT_NEAR(blended.m_AverageAngularSpeed, 0.0f, 1e-6f) << "the orientation is baked into the pose";

    ClipMuscleConstant& untouched = MakeConstant(allocator, 0.5f, 1.0f);
    untouched.m_AverageAngularSpeed = 7.0f;
    ComputeClipAverageSpeed(untouched, 0);
    EXPECT_EQ(untouched.m_AverageAngularSpeed, 7.0f) << "no interval to divide by";
}

TEST(ClipMotion, TheHeadingKeepsOnlyTheTurnAboutTheVertical)
{
    const float half = std::sqrt(0.5f);
    const math::float4 tilt{half, 0.0f, 0.0f, half}; // 90 degrees about x
    const math::float4 heading = HeadingRotation(tilt);
    EXPECT_NEAR(heading.w, 1.0f, 1e-5f);
    const math::float4 yaw{0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
    const math::float4 both = HeadingRotation(math::quatMul(yaw, tilt));
    EXPECT_NEAR(both.y, yaw.y, 1e-5f);
    EXPECT_NEAR(both.w, yaw.w, 1e-5f);
}
} // namespace
