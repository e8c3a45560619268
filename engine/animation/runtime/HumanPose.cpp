#include "engine/animation/runtime/HumanPose.h"

#include <algorithm>
#include <utility>

namespace
{
using math::float4;
using math::xform;


xform AccumulatorStart()
{
    return {math::kZero4, math::kZero4, math::kUnitScale4};
}

float4 Lanes(const float4& v, float x, float y, float z, float w)
{
    return {v.x * x, v.y * y, v.z * z, v.w * w};
}

// Calls f(transform of destination, transform of source) for the root and each goal.
template<class F>
void ForEachTransform(HumanPose& destination, const HumanPose& source, F f)
{
    f(destination.m_RootX, source.m_RootX, kMaskRootBit);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
        f(destination.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
}

// Calls f(destination value, source value, mask bit) for every muscle, finger value and lane of the
// translation degrees (the fourth lane is ignored).
template<class F>
void ForEachValue(HumanPose& destination, const HumanPose& source, F f)
{
    for (int32_t m = 0; m < kMuscleCount; ++m)
        f(destination.m_DoFArray[m], source.m_DoFArray[m], kMaskFirstMuscleBit + m);
    for (int32_t d = 0; d < HandPose::kDoFCount; ++d)
    {
        f(destination.m_LeftHandPose.m_DoFArray[d], source.m_LeftHandPose.m_DoFArray[d], kMaskLeftHandBit);
        f(destination.m_RightHandPose.m_DoFArray[d], source.m_RightHandPose.m_DoFArray[d], kMaskRightHandBit);
    }
    for (int32_t k = 0; k < kTDoFCount; ++k)
    {
        float4& to = destination.m_TDoFArray[k];
        const float4& from = source.m_TDoFArray[k];
        f(to.x, from.x, kMaskFirstTDoFBit + k);
        f(to.y, from.y, kMaskFirstTDoFBit + k);
        f(to.z, from.z, kMaskFirstTDoFBit + k);
    }
}

void ClearTDoF(HumanPose& pose)
{
    std::fill(std::begin(pose.m_TDoFArray), std::end(pose.m_TDoFArray), math::kZero4);
}

void ClearValues(HumanPose& pose)
{
    std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_LeftHandPose.m_DoFArray), std::end(pose.m_LeftHandPose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_RightHandPose.m_DoFArray), std::end(pose.m_RightHandPose.m_DoFArray), 0.0f);
    ClearTDoF(pose);
}

void SwapRange(float* values, int32_t first, int32_t other, int32_t count)
{
    std::swap_ranges(values + first, values + first + count, values + other);
}
} // namespace

namespace math
{
xform xformWeight(const xform& x, float w)
{
    return {x.t * w, quatWeight(x.q, w), math::kUnitScale4};
}

float4 quatNlerp(const float4& a, const float4& b, float w)
{
    return quatNormalize(math::lerp(a, alignSign(a, b), w));
}

float4 quatAccumulate(const float4& accumulator, const float4& q, float w)
{
    return accumulator + alignSign(accumulator, q) * w;
}
} // namespace math

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.words[0] = 0xFFFFFFFFu;
    mask.words[1] = 0xFFFFFFFFu;
    mask.words[2] = 0x7FFFFu;
    return mask;
}

void ResetHandPose(HandPose& pose)
{
    pose = HandPose();
}

void CopyHandPoseDoF(const HandPose& source, HandPose& destination)
{
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), std::begin(destination.m_DoFArray));
}

void ResetHumanPose(HumanPose& pose)
{
    pose = HumanPose();
}

void ClearHumanPoseForEvaluation(HumanPose& pose)
{
    pose.m_RootX = math::xformIdentity();
    pose.m_LookAtPosition = math::kZero4;
    pose.m_LookAtWeight = math::kZero4;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = math::xformIdentity();
    ClearValues(pose);
}

void ClearHumanPoseAccumulator(HumanPose& pose)
{
    pose.m_RootX = AccumulatorStart();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = AccumulatorStart();
    ClearValues(pose);
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
    {
        destination.m_RootX = source.m_RootX;
        destination.m_LookAtPosition = source.m_LookAtPosition;
        destination.m_LookAtWeight = source.m_LookAtWeight;
        std::copy(std::begin(source.m_GoalArray), std::end(source.m_GoalArray), std::begin(destination.m_GoalArray));
    }
    ForEachValue(destination, source, [](float& to, float from, int) { to = from; });
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask == FullHumanPoseMask())
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    ForEachTransform(destination, source,
                     [&mask](xform& to, const xform& from, int bit) { to = mask.Test(bit) ? from : math::xformIdentity(); });
    ForEachValue(destination, source, [&mask](float& to, float from, int bit) { to = mask.Test(bit) ? from : 0.0f; });
}

void ResetHumanPoseOutsideMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachTransform(pose, pose, [&mask](xform& to, const xform&, int bit) {
        if (!mask.Test(bit))
            to = math::xformIdentity();
    });
    ForEachValue(pose, pose, [&mask](float& to, float, int bit) {
        if (!mask.Test(bit))
            to = 0.0f;
    });
}

void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    const HumanPose second = b;
    if (&destination != &a)
    {
        ForEachTransform(destination, a, [](xform& to, const xform& from, int) { to = from; });
        ForEachValue(destination, a, [](float& to, float from, int) { to = from; });
    }
    ForEachTransform(destination, second, [](xform& to, const xform& from, int) { to = math::xformCompose(to, from); });
    ForEachValue(destination, second, [](float& to, float from, int) { to += from; });
}

void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    const HumanPose reference = b;
    if (&destination != &a)
    {
        ForEachTransform(destination, a, [](xform& to, const xform& from, int) { to = from; });
        ForEachValue(destination, a, [](float& to, float from, int) { to = from; });
    }
    ForEachTransform(destination, reference, [](xform& to, const xform& from, int) { to = math::xformRelativeUnitScale(from, to); });
    ForEachValue(destination, reference, [](float& to, float from, int) { to -= from; });
}

void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float w)
{
    ForEachTransform(destination, source, [w](xform& to, const xform& from, int) { to = math::xformWeight(from, w); });
    ForEachValue(destination, source, [w](float& to, float from, int) { to = w * from; });
}

void MirrorHumanPose(HumanPose& pose)
{
    static const float kSpineSigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int32_t m = 0; m < 21; ++m)
        pose.m_DoFArray[m] *= kSpineSigns[m];
    SwapRange(pose.m_DoFArray, 37, 46, 9);
    SwapRange(pose.m_DoFArray, 21, 29, 8);

    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = Lanes(x.t, -1.0f, 1.0f, 1.0f, 0.0f);
        x.q = Lanes(x.q, 1.0f, -1.0f, -1.0f, 1.0f);
        // A half turn about the goal's own y (feet) or z (hands) axis.
        const float4 halfTurn = g < 2 ? float4{0.0f, 1.0f, 0.0f, 0.0f} : float4{0.0f, 0.0f, 1.0f, 0.0f};
        x.q = math::quatNormalize(math::quatMul(x.q, halfTurn));
    }
    pose.m_RootX.t = Lanes(pose.m_RootX.t, -1.0f, 1.0f, 1.0f, 0.0f);
    pose.m_RootX.q = Lanes(pose.m_RootX.q, 1.0f, -1.0f, -1.0f, 1.0f);

    std::swap_ranges(std::begin(pose.m_LeftHandPose.m_DoFArray), std::end(pose.m_LeftHandPose.m_DoFArray), std::begin(pose.m_RightHandPose.m_DoFArray));

    for (float4& degree : pose.m_TDoFArray)
        degree = Lanes(degree, -1.0f, 1.0f, 1.0f, 0.0f);
    std::swap_ranges(pose.m_TDoFArray + 13, pose.m_TDoFArray + 17, pose.m_TDoFArray + 17);
    std::swap_ranges(pose.m_TDoFArray + 5, pose.m_TDoFArray + 9, pose.m_TDoFArray + 9);
}

void AccumulateHumanPose(HumanPose& accumulator, const HumanPose& pose, float w)
{
    ForEachTransform(accumulator, pose, [w](xform& to, const xform& from, int) {
        to.t = to.t + from.t * w;
        to.q = math::quatAccumulate(to.q, from.q, w);
    });
    ForEachValue(accumulator, pose, [w](float& to, float from, int) { to += w * from; });
}

void NormalizeHumanPoseAccumulation(HumanPose& accumulator, float weightSum)
{
    // Rotations with less than full weight lean towards the identity.
    const float rest = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    ForEachTransform(accumulator, accumulator, [rest](xform& to, const xform&, int) { to.q = math::quatNormalize(to.q + float4{0.0f, 0.0f, 0.0f, rest}); });
}

void BlendHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    if (w >= 1.0f)
    {
        ForEachTransform(destination, source, [&mask](xform& to, const xform& from, int bit) {
            if (mask.Test(bit))
                to = from;
        });
        ForEachValue(destination, source, [&mask](float& to, float from, int bit) {
            if (mask.Test(bit))
                to = from;
        });
        return;
    }
    ForEachTransform(destination, source, [&mask, w](xform& to, const xform& from, int bit) {
        if (!mask.Test(bit))
            return;
        to.t = math::lerp(to.t, from.t, w);
        to.q = math::quatNlerp(to.q, from.q, w);
        to.s = math::lerp(to.s, from.s, w);
    });
    ForEachValue(destination, source, [&mask, w](float& to, float from, int bit) {
        if (mask.Test(bit))
            to = (1.0f - w) * to + w * from;
    });
}

void AddHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    ForEachTransform(destination, source, [&mask, w](xform& to, const xform& from, int bit) {
        if (!mask.Test(bit))
            return;
        to.t = to.t + math::quatRotate(to.q, math::mul(from.t * w, to.s));
        to.q = math::quatMul(to.q, math::quatWeight(from.q, w));
    });
    ForEachValue(destination, source, [&mask, w](float& to, float from, int bit) {
        if (mask.Test(bit))
            to += w * from;
    });
}
