// The humanoid solvers on a test human: muscle space, body helpers, limb solvers, twist,
// retargeting a pose onto the skeleton and the look-at pass.
#include <gtest/gtest.h>
#include "engine/animation/runtime/tests/RuntimeTestMath.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include "engine/animation/runtime/HumanBody.h"
#include "engine/animation/runtime/HumanIk.h"
#include "engine/animation/runtime/HumanRetarget.h"
#include "engine/animation/runtime/LimbSolvers.h"
#include "engine/animation/runtime/LimbTwist.h"
#include "engine/animation/runtime/MuscleSpace.h"
#include "engine/animation/runtime/tests/HumanFixture.h"

namespace
{
using human_fixture::TestHuman;
using math::float4;
using math::xform;
using namespace ravidez;

constexpr float kPi = 3.14159265f;

float4 AboutX(float angle)
{
    return {std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)};
}

float AngleBetween(const float4& a, const float4& b)
{
    return 2.0f * std::acos(std::fmin(1.0f, std::fabs(math::dot4(a, b))));
}

TEST(MuscleSpace, LimitsMapAnglesToMusclesAndBack)
{
    struct Case
    {
        float angle, low, high, muscle;
    };
    const Case cases[] = {{-0.5f, -1.0f, 1.0f, -0.5f}, {0.25f, -1.0f, 0.5f, 0.5f}, {-0.3f, 0.0f, 1.0f, 0.0f}, {0.3f, -1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const float4 low{c.low, c.low, c.low, 0.0f}, high{c.high, c.high, c.high, 0.0f};
        EXPECT_FLOAT_EQ(LimitUnproject({c.angle, 0.0f, 0.0f, 0.0f}, low, high).x, c.muscle) << c.angle;
        if (c.muscle != 0.0f)
        {
            EXPECT_FLOAT_EQ(LimitProject({c.muscle, 0.0f, 0.0f, 0.0f}, low, high).x, c.angle) << c.muscle;
        }
        else
        {
            EXPECT_EQ(LimitProject({c.angle, 0.0f, 0.0f, 0.0f}, low, high).x, 0.0f) << "a zero limit maps its side to 0";
        }
    }
}

TEST(MuscleSpace, RotationsRoundTripThroughMusclesForEveryDecomposition)
{
    TestHuman test;
    test.Build();
    const int32_t node = test.Node(kLeftUpperArm);
    BoneAxes& axes = test.axes[kLeftUpperArm];
    axes.preRotation = math::quatNormalize({0.1f, 0.2f, 0.0f, 1.0f});
    axes.postRotation = math::quatNormalize({0.0f, -0.3f, 0.1f, 1.0f});
    axes.signs = {-1.0f, 1.0f, -1.0f, 1.0f};
    for (int32_t type : {0, 1, 2, 3})
    {
        axes.type = type;
        const float4 muscles{0.3f, -0.4f, 0.6f, 0.0f};
        SetBoneMuscles(test.skeleton, test.local, muscles, node);
        EXPECT_TRUE(Near(GetBoneMuscles(test.skeleton, test.local, node), muscles, 1e-4f)) << "type " << type;
        SetBoneMuscles(test.skeleton, test.local, math::kZero4, node);
        EXPECT_TRUE(Near(test.local.x[size_t(node)].q, math::quatNormalize(math::quatMul(axes.preRotation, math::quatConjugate(axes.postRotation)))))
            << "muscles 0 are the reference rotation, type " << type;
    }

    // A projected 3π/2 wraps to -π/2.
    axes = {math::quatIdentity(), math::quatIdentity(), math::kUnitScale4, {-1.0f, -1.0f, -1.0f, 0.0f}, {1.5f * kPi, 1.0f, 1.0f, 0.0f}, 0.1f, 0};
    SetBoneMuscles(test.skeleton, test.local, {1.0f, 0.0f, 0.0f, 0.0f}, node);
    EXPECT_TRUE(Near(test.local.x[size_t(node)].q, AboutX(-0.5f * kPi)));

    // A half turn still reads as finite muscles, and a node without axes works on plain tangents.
    test.local.x[size_t(node)].q = {1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(std::isfinite(GetBoneMuscles(test.skeleton, test.local, node).x));
    test.nodes[0].axesIndex = -1;
    SetBoneMuscles(test.skeleton, test.local, math::kZero4, 0);
    EXPECT_EQ(test.local.x[0].q, math::quatIdentity());
}

TEST(MuscleSpace, KeepingTheAxisDirectionLeavesOnlyTheTwist)
{
    TestHuman test;
    test.Build();
    const int32_t node = test.Node(kLeftLowerArm);
    const float4 old = math::quatIdentity();
    float4 turned = math::quatMul(AboutY(0.5f), AboutX(0.7f));
    KeepBoneAxisDirection(test.skeleton, old, turned, node);
    EXPECT_TRUE(Near(QuaternionXAxis(turned), {1.0f, 0.0f, 0.0f, 0.0f}, 1e-5f)) << "the bone axis (x) points as before";
    EXPECT_NEAR(std::fabs(turned.x), std::sin(0.35f), 1e-4f) << "the twist about x stays";
    float4 same = old;
    KeepBoneAxisDirection(test.skeleton, old, same, node);
    EXPECT_EQ(same, old);
}

TEST(HumanBody, CentresMassesAndFoldedMuscles)
{
    float masses[kMuscleCount] = {};
    AccumulateSubtreeMass(kHips, masses);
    EXPECT_FLOAT_EQ(masses[kHips], 82.5f);
    EXPECT_FLOAT_EQ(masses[kSpine], 40.5f);
    EXPECT_FLOAT_EQ(masses[kUpperChest], 26.0f);
    EXPECT_FLOAT_EQ(masses[kHead], 4.0f);
    EXPECT_FLOAT_EQ(masses[kLeftShoulder], 4.5f);
    EXPECT_FLOAT_EQ(masses[kLeftToes], 0.2f);

    TestHuman chestless({kChest, kUpperChest});
    chestless.Build();
    const SkeletonPose& global = chestless.global;
    const float4 expected = global.x[size_t(chestless.Node(kSpine))].t * 0.1f +
                            (global.x[size_t(chestless.Node(kLeftUpperArm))].t + global.x[size_t(chestless.Node(kRightUpperArm))].t) * 0.45f;
    EXPECT_TRUE(Near(HumanBoneCentre(chestless.human, global, kSpine), expected));

    HumanPose pose;
    pose.m_DoFArray[6] = 1.0f;
    pose.m_DoFArray[40] = 0.25f;
    FoldMissingBoneMuscles(chestless.human, pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 0.5f) << "half of the upper chest through the chest into the spine";
    EXPECT_EQ(pose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[6], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[40], 0.25f) << "both shoulders are there";

    // One bone with all the weight is the centre; with no weight at all there is no NaN.
    TestHuman test;
    test.Build();
    for (float& mass : test.human.boneMass)
        mass = 0.0f;
    EXPECT_TRUE(Near(HumanCentreOfMass(test.human, test.global).t, math::kZero4));
    test.human.boneMass[kHead] = 2.0f;
    EXPECT_TRUE(Near(HumanCentreOfMass(test.human, test.global).t, test.global.x[size_t(test.Node(kHead))].t));
    EXPECT_TRUE(Near(HumanBodyOrientation(test.human, test.global), math::quatIdentity())) << "a T-pose faces forward";
}

TEST(LimbSolvers, StretchBendAndAim)
{
    TestHuman test;
    test.Build();
    const int32_t top = test.Node(kLeftUpperArm), middle = test.Node(kLeftLowerArm), end = test.Node(kLeftHand);
    const float4 shoulder = test.global.x[size_t(top)].t;

    // Exactly at full reach with a stretch of 0.1: 1 + 0.1 · 0.5².
    const float4 reach = shoulder + float4{-0.55f, 0.0f, 0.0f, 0.0f};
    LimbStretch(test.skeleton, top, middle, end, reach, 0.1f, test.local, test.global);
    EXPECT_NEAR(test.local.x[size_t(middle)].t.x, -0.3f * 1.025f, 1e-6f);
    EXPECT_NEAR(test.local.x[size_t(end)].t.x, -0.25f * 1.025f, 1e-6f);

    TestHuman bent;
    bent.Build();
    // Bent at the elbow by its bend muscle (z).
    bent.local.x[size_t(middle)].q = math::quatNormalize({0.0f, 0.0f, 0.3f, 1.0f});
    bent.Refresh();
    const float4 before[2] = {bent.local.x[size_t(top)].q, bent.local.x[size_t(middle)].q};
    const xform goal{shoulder + float4{-0.3f, -0.2f, 0.2f, 0.0f}, math::quatIdentity(), math::kUnitScale4};
    TwoBoneIkSolve(bent.skeleton, top, middle, end, goal, bent.local, bent.global, 0.0f);
    EXPECT_TRUE(Near(bent.local.x[size_t(top)].q, before[0], 1e-6f)) << "weight 0 undoes even the relaxation";
    EXPECT_TRUE(Near(bent.local.x[size_t(middle)].q, before[1], 1e-6f));

    TwoBoneIkSolve(bent.skeleton, top, middle, end, goal, bent.local, bent.global, 1.0f);
    bent.Refresh();
    EXPECT_TRUE(Near(bent.global.x[size_t(end)].t, goal.t, 1e-4f)) << "a reachable target is reached";

    // Half the weight turns the top bone 1 - 0.5⁴ = 0.9375 of the way (a straight arm aimed 60° away).
    TestHuman straight;
    straight.Build();
    const float4 aside = shoulder + float4{-0.55f * 0.5f, -0.55f * 0.8660254f, 0.0f, 0.0f};
    TwoBoneIkSolve(straight.skeleton, top, middle, end, {aside, math::quatIdentity(), math::kUnitScale4}, straight.local, straight.global, 0.5f);
    EXPECT_NEAR(AngleBetween(straight.local.x[size_t(top)].q, math::quatIdentity()), 0.9375f * kPi / 3.0f, 5e-3f);

    // Out of reach the limb straightens towards the target.
    const xform far{shoulder + float4{0.0f, 0.0f, 2.0f, 0.0f}, math::quatIdentity(), math::kUnitScale4};
    TwoBoneIkSolve(bent.skeleton, top, middle, end, far, bent.local, bent.global, 1.0f);
    bent.Refresh();
    EXPECT_TRUE(Near(bent.global.x[size_t(end)].t, shoulder + float4{0.0f, 0.0f, 0.55f, 0.0f}, 1e-3f));
}

TEST(LimbSolvers, ThePolynomialsStayNearTheLibraryAndThePowerIsItsOwn)
{
    for (float angle : {-7.0f, -3.1415927f, -0.5f, 0.0f, 0.3f, 1.5707964f, 2.5f, 12.0f})
    {
        float s = 0.0f, c = 0.0f;
        math::FastSinCos(angle, s, c);
        EXPECT_NEAR(s, std::sin(angle), 2e-6f) << angle;
        EXPECT_NEAR(c, std::cos(angle), 2e-6f) << angle;
    }
    for (float t : {-10.0f, -1.0f, -0.25f, 0.0f, 0.5f, 1.0f, 3.0f})
        EXPECT_NEAR(math::FastAtan(t), std::atan(t), 1e-6f) << t;
    for (float c : {-1.0f, -0.5f, -0.0f, 0.0f, 0.2f, 1.0f})
        EXPECT_NEAR(math::FastAcos(c), std::acos(c), 2e-6f) << c;
    EXPECT_EQ(math::FastPow(0.5f, 4.0f), 0.0625f);
    EXPECT_NEAR(math::FastPow(0.7f, 4.0f), 0.24118077f, 1e-6f) << "the polynomial's value, not 0.2401";
    EXPECT_LT(math::FastPow(0.0f, 4.0f), 1e-37f) << "the exponent stops at -127";
}

TEST(LimbSolvers, TheHintSwingsABentLimbAndLeavesAStraightOne)
{
    TestHuman test;
    test.Build();
    const int32_t top = test.Node(kLeftUpperLeg), middle = test.Node(kLeftLowerLeg), end = test.Node(kLeftFoot);
    const float4 straight = test.local.x[size_t(top)].q;
    const float4 hint = test.global.x[size_t(middle)].t + float4{0.0f, 0.0f, 1.0f, 0.0f};
    LimbHintSolve(test.skeleton, top, middle, end, hint, test.local, test.global, 1.0f, 0.05f);
    EXPECT_EQ(test.local.x[size_t(top)].q, straight);

    // Knee bent forwards (towards -x would be sideways): the hint turns it to +z about the limb axis.
    test.local.x[size_t(middle)].t = {-0.1f, -0.45f, 0.0f, 0.0f};
    test.local.x[size_t(end)].t = {0.1f, -0.45f, 0.0f, 0.0f};
    test.Refresh();
    LimbHintSolve(test.skeleton, top, middle, end, hint, test.local, test.global, 1.0f, 0.05f);
    test.Refresh();
    const float4 knee = test.global.x[size_t(middle)].t - test.global.x[size_t(top)].t;
    EXPECT_NEAR(knee.x, 0.0f, 1e-4f);
    EXPECT_GT(knee.z, 0.09f);
}

TEST(LimbTwist, TheForearmTakesTheHandsTwistAndTheHandStaysPut)
{
    TestHuman test;
    test.Build();
    const int32_t forearm = test.Node(kLeftLowerArm), hand = test.Node(kLeftHand);
    test.local.x[size_t(hand)].q = AboutX(0.04f / 57.29578f);
    TransferEndTwist(test.human, test.local, test.scratch, kLeftLowerArm, kLeftHand);
    EXPECT_EQ(test.local.x[size_t(forearm)].q, math::quatIdentity()) << "below 0.05 degrees nothing changes";

    test.local.x[size_t(hand)].q = math::quatMul(AboutX(0.6f), AboutY(0.3f));
    test.Refresh();
    const float4 handWorld = test.global.x[size_t(hand)].q;
    TransferEndTwist(test.human, test.local, test.scratch, kLeftLowerArm, kLeftHand);
    test.Refresh();
    EXPECT_NEAR(AngleBetween(test.global.x[size_t(hand)].q, handWorld), 0.0f, 1e-3f);
    EXPECT_TRUE(Near(QuaternionXAxis(test.local.x[size_t(forearm)].q), {1.0f, 0.0f, 0.0f, 0.0f}, 1e-4f)) << "the forearm points as before";
    EXPECT_GT(std::fabs(test.local.x[size_t(forearm)].q.x), 0.1f) << "and twists instead of the hand";

    test.human.forearmTwistShare = test.human.upperArmTwistShare = 0.0f;
    DistributeLimbTwist(test.human, test.local, test.scratch);
    test.Refresh();
    EXPECT_NEAR(AngleBetween(test.global.x[size_t(hand)].q, handWorld), 0.0f, 1e-3f);
    EXPECT_NEAR(GetBoneMuscles(test.skeleton, test.local, forearm).x, 0.0f, 1e-4f) << "a share of 0 hands all twist down";
}

TEST(HumanRetargeting, TheZeroPoseOnItsCentreOfMassIsTheReferencePose)
{
    TestHuman test;
    test.Build();
    const xform centre = HumanCentreOfMass(test.human, test.global);
    HumanPose pose, work;
    pose.m_RootX = centre;
    HumanPoseToSkeleton(test.human, pose, nullptr, math::xformIdentity(), work, test.local, test.global);
    test.Refresh();
    // Every bone sits where the reference skeleton has it; only the skeleton root carries the centre.
    TestHuman reference;
    reference.Build();
    for (int32_t node = 1; node < human_fixture::kNodeCount; ++node)
    {
        EXPECT_TRUE(Near(test.global.x[size_t(node)].t, reference.global.x[size_t(node)].t, 1e-4f)) << node;
        EXPECT_TRUE(Near(test.global.x[size_t(node)].q, reference.global.x[size_t(node)].q, 1e-4f)) << node;
    }

    // Muscles bend the bones; a foot goal lands a foot's length behind the sole.
    pose.m_DoFArray[42] = 0.5f; // left forearm stretch
    HumanPoseToSkeleton(test.human, pose, nullptr, math::xformIdentity(), work, test.local, test.global);
    EXPECT_NEAR(AngleBetween(test.local.x[size_t(test.Node(kLeftLowerArm))].q, math::quatIdentity()), 0.5f, 1e-4f);
    EXPECT_TRUE(Near(work.m_GoalArray[0].m_X.t, {-0.1f, 0.0f, 0.0f, 0.0f}));
}

TEST(HumanRetargeting, FingerValuesTurnOnlyTheFingerBonesThatExist)
{
    TestHuman test;
    test.Build();
    // Stand-in finger bones: the thumb's proximal phalange is the jaw node, the index finger's
    // distal one the left eye's; every other phalange is absent.
    HandConstant hand;
    std::fill(std::begin(hand.fingerBoneIndex), std::end(hand.fingerBoneIndex), -1);
    const int32_t thumb = test.Node(kJaw), indexTip = test.Node(kLeftEye);
    hand.fingerBoneIndex[0] = thumb;
    hand.fingerBoneIndex[3 + 2] = indexTip;
    hand.fingerBoneIndex[14] = 999; // out of the skeleton: skipped
    HandPose fingers;
    fingers.m_DoFArray[0] = 0.5f;   // thumb 1 stretched
    fingers.m_DoFArray[1] = 0.25f;  // thumb spread
    fingers.m_DoFArray[5] = 0.75f;  // index spread: the distal phalange does not spread
    fingers.m_DoFArray[7] = -0.5f;  // index 3 stretched
    HandPoseToSkeleton(hand, test.skeleton, fingers, test.local);
    EXPECT_TRUE(Near(GetBoneMuscles(test.skeleton, test.local, thumb), {0.0f, 0.25f, 0.5f, 0.0f}, 1e-4f));
    EXPECT_TRUE(Near(GetBoneMuscles(test.skeleton, test.local, indexTip), {0.0f, 0.0f, -0.5f, 0.0f}, 1e-4f));

    // The pose code turns the fingers of the hands the avatar has.
    HumanPose pose, work;
    pose.m_RootX = HumanCentreOfMass(test.human, test.global);
    pose.m_LeftHandPose = fingers;
    test.human.leftHand = &hand;
    HumanPoseToSkeleton(test.human, pose, nullptr, math::xformIdentity(), work, test.local, test.global);
    EXPECT_EQ(test.local.x[size_t(thumb)].q, test.referencePose.x[size_t(thumb)].q) << "no left hand: the fingers stay";
    test.human.hasLeftHand = true;
    HumanPoseToSkeleton(test.human, pose, nullptr, math::xformIdentity(), work, test.local, test.global);
    EXPECT_NEAR(GetBoneMuscles(test.skeleton, test.local, thumb).z, 0.5f, 1e-4f);
}

TEST(HumanRetargeting, MissingSpineBonesFoldTheirMusclesOntoThoseThatExist)
{
    TestHuman test({kChest, kUpperChest});
    test.Build();
    HumanPose pose, work;
    pose.m_RootX = HumanCentreOfMass(test.human, test.global);
    pose.m_DoFArray[3] = 0.2f; // chest front-back
    pose.m_DoFArray[6] = 0.4f; // upper chest front-back
    HumanPoseToSkeleton(test.human, pose, nullptr, math::xformIdentity(), work, test.local, test.global);
    EXPECT_FLOAT_EQ(work.m_DoFArray[0], 0.4f) << "the spine takes the chest and half of the upper chest";
    EXPECT_NEAR(AngleBetween(test.local.x[size_t(test.Node(kSpine))].q, math::quatIdentity()), 0.4f, 1e-4f);
}

TEST(HumanIk, TheBodyTurnsSoTheHeadLooksAtTheTarget)
{
    TestHuman test;
    test.Build();
    HumanPose pose;
    const float4 head = test.global.x[size_t(test.Node(kHead))].t;
    pose.m_LookAtPosition = head + float4{1.0f, 0.2f, 1.5f, 0.0f};
    pose.m_LookAtWeight = {0.0f, 1.0f, 0.0f, 0.0f};
    HumanIkSolve(test.human, pose, test.local, test.global, test.scratch);
    test.Refresh();
    const math::xform& headX = test.global.x[size_t(test.Node(kHead))];
    const float4 frame = math::quatNormalize(math::quatMul(headX.q, test.axes[kHead].postRotation));
    const float4 look = math::quatRotate(frame, {0.0f, -1.0f, 0.0f, 0.0f});
    const float4 toTarget = pose.m_LookAtPosition - headX.t;
    const float4 off = math::cross3(look, toTarget * (1.0f / math::length3(toTarget)));
    EXPECT_NEAR(math::length3(off), 0.0f, 1e-3f) << "the look passes through the target";
    EXPECT_GT(math::dot4(look, toTarget), 0.0f);
    const float spine = AngleBetween(test.local.x[size_t(test.Node(kSpine))].q, math::quatIdentity());
    const float chest = AngleBetween(test.local.x[size_t(test.Node(kChest))].q, math::quatIdentity());
    EXPECT_GT(spine, 0.1f) << "the turn is shared along the spine";
    EXPECT_GT(chest, 0.1f);

    TestHuman still;
    still.Build();
    HumanPose idle;
    HumanIkSolve(still.human, idle, still.local, still.global, still.scratch);
    for (int32_t node = 0; node < human_fixture::kNodeCount; ++node)
        EXPECT_EQ(still.local.x[size_t(node)].q, math::quatIdentity()) << "no weights, no change: " << node;
}

TEST(HumanIk, AGoalWithFullWeightBringsTheHandThere)
{
    TestHuman test;
    test.Build();
    test.local.x[size_t(test.Node(kLeftLowerArm))].q = math::quatNormalize({0.0f, 0.0f, 0.3f, 1.0f});
    test.Refresh();
    HumanPose pose;
    const float4 shoulder = test.global.x[size_t(test.Node(kLeftUpperArm))].t;
    HumanGoal& hand = pose.m_GoalArray[2];
    hand.m_X = {shoulder + float4{-0.25f, -0.3f, 0.15f, 0.0f}, AboutY(0.4f), math::kUnitScale4};
    hand.m_WeightT = 1.0f;
    HumanIkSolve(test.human, pose, test.local, test.global, test.scratch);
    test.Refresh();
    EXPECT_TRUE(Near(test.global.x[size_t(test.Node(kLeftHand))].t, hand.m_X.t, 1e-4f)) << "positions only";
    hand.m_WeightR = 1.0f;
    HumanIkSolve(test.human, pose, test.local, test.global, test.scratch);
    test.Refresh();
    const math::xform& handX = test.global.x[size_t(test.Node(kLeftHand))];
    EXPECT_TRUE(Near(handX.t, hand.m_X.t, 1e-3f));
    EXPECT_NEAR(AngleBetween(handX.q, hand.m_X.q), 0.0f, 1e-3f) << "its muscle frame ends at the goal rotation";
}
} // namespace
