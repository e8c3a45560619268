#include "engine/animation/runtime/RootMotionResult.h"

#include <algorithm>
#include <cmath>

namespace
{
using math::float4;
using math::xform;


struct FootPart
{
    xform RootMotionResult::*x;
    xform RootMotionResult::*deltaX;
    float RootMotionResult::*speed;
    float RootMotionResult::*angularSpeed;
    int bit;
};

constexpr FootPart kFeet[2] = {
    {&RootMotionResult::leftFootX, &RootMotionResult::leftFootDeltaX, &RootMotionResult::leftFootSpeed, &RootMotionResult::leftFootAngularSpeed, kMaskFirstGoalBit},
    {&RootMotionResult::rightFootX, &RootMotionResult::rightFootDeltaX, &RootMotionResult::rightFootSpeed, &RootMotionResult::rightFootAngularSpeed, kMaskFirstGoalBit + 1},
};

bool RootSelected(bool humanoid, const HumanPoseMask& mask)
{
    return !humanoid || mask.Test(kMaskRootBit);
}

xform BlendX(const xform& a, const xform& b, float w)
{
    return {math::lerp(a.t, b.t, w), math::quatNlerp(a.q, b.q, w), math::lerp(a.s, b.s, w)};
}

void AccumulateX(xform& accumulator, const xform& source, float w)
{
    accumulator.t = accumulator.t + source.t * w;
    accumulator.q = math::quatAccumulate(accumulator.q, source.q, w);
}

float4 Restore(const float4& q, float rest)
{
    return math::quatNormalize(q + float4{0.0f, 0.0f, 0.0f, rest});
}
} // namespace

void ResetRootMotionResult(RootMotionResult& result)
{
    result = RootMotionResult();
}

void ResetRootMotionResultKeepWeights(RootMotionResult& result)
{
    const float gravity = result.gravityWeight;
    const float horizontal = result.horizontalWeight;
    result = RootMotionResult();
    result.gravityWeight = gravity;
    result.horizontalWeight = horizontal;
}

void ClearRootMotionResultForAccumulation(RootMotionResult& result, bool humanoid)
{
    const xform start{math::kZero4, math::kZero4, math::kUnitScale4};
    result.gravityWeight = 0.0f;
    result.deltaPosition = math::kZero4;
    result.deltaRotation = math::kZero4;
    result.auxiliaryX = start;
    if (!humanoid)
        return;
    result.leftFootX = result.rightFootX = result.leftFootDeltaX = result.rightFootDeltaX = start;
    result.horizontalWeight = 0.0f;
    result.leftFootSpeed = result.leftFootAngularSpeed = result.rightFootSpeed = result.rightFootAngularSpeed = 0.0f;
}

void CopyRootMotionResult(RootMotionResult& destination, const RootMotionResult& source, bool humanoid, const HumanPoseMask& mask)
{
    if (RootSelected(humanoid, mask))
    {
        destination.deltaPosition = source.deltaPosition;
        destination.deltaRotation = source.deltaRotation;
        destination.gravityWeight = source.gravityWeight;
        destination.auxiliaryX = source.auxiliaryX;
    }
    if (!humanoid)
        return;
    for (const FootPart& foot : kFeet)
    {
        if (!mask.Test(foot.bit))
            continue;
        destination.*foot.x = source.*foot.x;
        destination.*foot.deltaX = source.*foot.deltaX;
        destination.*foot.speed = source.*foot.speed;
        destination.*foot.angularSpeed = source.*foot.angularSpeed;
    }
    destination.horizontalWeight = source.horizontalWeight;
}

void AccumulateRootMotionResult(RootMotionResult& accumulator, const RootMotionResult& source, bool humanoid, const HumanPoseMask& mask, float w)
{
    if (RootSelected(humanoid, mask))
    {
        accumulator.deltaPosition = accumulator.deltaPosition + source.deltaPosition * w;
        accumulator.deltaRotation = math::quatAccumulate(accumulator.deltaRotation, source.deltaRotation, w);
        accumulator.gravityWeight += w * source.gravityWeight;
        AccumulateX(accumulator.auxiliaryX, source.auxiliaryX, w);
    }
    if (!humanoid)
        return;
    for (const FootPart& foot : kFeet)
    {
        if (!mask.Test(foot.bit))
            continue;
        AccumulateX(accumulator.*foot.x, source.*foot.x, w);
        AccumulateX(accumulator.*foot.deltaX, source.*foot.deltaX, w);
        accumulator.*foot.speed = std::max(accumulator.*foot.speed, source.*foot.speed);
        accumulator.*foot.angularSpeed = std::max(accumulator.*foot.angularSpeed, source.*foot.angularSpeed);
    }
    accumulator.horizontalWeight += w * source.horizontalWeight;
}

void NormalizeRootMotionResult(RootMotionResult& accumulator, bool humanoid, const HumanPoseMask& mask, float weightSum)
{
    const float rest = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    accumulator.deltaRotation = Restore(accumulator.deltaRotation, rest);
    accumulator.auxiliaryX.q = Restore(accumulator.auxiliaryX.q, rest);
    if (weightSum > 0.0f)
        accumulator.gravityWeight /= weightSum;
    if (!humanoid)
        return;
    for (const FootPart& foot : kFeet)
    {
        if (!mask.Test(foot.bit))
            continue;
        (accumulator.*foot.x).q = Restore((accumulator.*foot.x).q, rest);
        (accumulator.*foot.deltaX).q = Restore((accumulator.*foot.deltaX).q, rest);
    }
    if (weightSum > 0.0f)
        accumulator.horizontalWeight /= weightSum;
}

void BlendRootMotionResult(RootMotionResult& destination, const RootMotionResult& source, bool humanoid, const HumanPoseMask& mask, float w)
{
    if (w >= 1.0f)
    {
        CopyRootMotionResult(destination, source, humanoid, mask);
        return;
    }
    if (RootSelected(humanoid, mask))
    {
        destination.deltaPosition = math::lerp(destination.deltaPosition, source.deltaPosition, w);
        destination.deltaRotation = math::quatNlerp(destination.deltaRotation, source.deltaRotation, w);
        destination.gravityWeight += w * (source.gravityWeight - destination.gravityWeight);
        destination.auxiliaryX = BlendX(destination.auxiliaryX, source.auxiliaryX, w);
    }
    if (!humanoid)
        return;
    for (const FootPart& foot : kFeet)
    {
        if (!mask.Test(foot.bit))
            continue;
        destination.*foot.x = BlendX(destination.*foot.x, source.*foot.x, w);
        destination.*foot.deltaX = BlendX(destination.*foot.deltaX, source.*foot.deltaX, w);
        destination.*foot.speed = std::max(destination.*foot.speed, source.*foot.speed);
        destination.*foot.angularSpeed = std::max(destination.*foot.angularSpeed, source.*foot.angularSpeed);
    }
    destination.horizontalWeight += w * (source.horizontalWeight - destination.horizontalWeight);
}

float4 GetVelocity(const RootMotionResult& result)
{
    if (result.deltaTime == 0.0f)
        return math::kZero4;
    const float inverse = 1.0f / result.deltaTime;
    const float4& d = result.deltaPosition;
    return {d.x * inverse, d.y * inverse, d.z * inverse, d.w};
}

float4 GetAngularVelocity(const RootMotionResult& result)
{
    if (result.deltaTime == 0.0f)
        return math::kZero4;
    const float4 q = math::quatNormalize(result.deltaRotation);
    const float r = math::length3(q);
    if (r == 0.0f)
        return math::kZero4;
    // Never above a half turn: the sign of w is not consulted.
    const float cosine = std::sqrt(std::max(0.0f, 1.0f - r * r));
    const float angle = cosine > 0.0f ? 2.0f * std::atan(r / cosine) : 3.14159265f;
    const float scale = angle / r / result.deltaTime;
    return {q.x * scale, q.y * scale, q.z * scale, 0.0f};
}
