// How the character's root moved over one evaluated interval, how much gravity applies, and, for
// humanoids, where the feet are and how fast they move; with the operations mixers and layers use
// to combine the results of their inputs. The root part (delta, gravity, auxiliary transform)
// belongs to mask bit 0, the left foot to bit 56 and the right foot to bit 57; without the
// humanoid flag only the root part is processed and the mask is ignored.
#pragma once
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/HumanPose.h"

struct RootMotionResult
{
    float deltaTime = 0.0f;
    math::float4 deltaPosition{0.0f, 0.0f, 0.0f, 0.0f};
    math::float4 deltaRotation = math::quatIdentity();
    float gravityWeight = 0.0f;
    math::xform leftFootX = math::xformIdentity();
    math::xform rightFootX = math::xformIdentity();
    math::xform leftFootDeltaX = math::xformIdentity();
    math::xform rightFootDeltaX = math::xformIdentity();
    float horizontalWeight = 0.0f;
    float leftFootSpeed = 0.0f;
    float leftFootAngularSpeed = 0.0f;
    float rightFootSpeed = 0.0f;
    float rightFootAngularSpeed = 0.0f;
    // Carried with the result and blended with it; no evaluation writes it.
    math::xform auxiliaryX = math::xformIdentity();
};

void ResetRootMotionResult(RootMotionResult& result);
// After an additive clip, which moves nothing but must not change the weights.
void ResetRootMotionResultKeepWeights(RootMotionResult& result);
void ClearRootMotionResultForAccumulation(RootMotionResult& result, bool humanoid);
void CopyRootMotionResult(RootMotionResult& destination, const RootMotionResult& source, bool humanoid, const HumanPoseMask& mask);
void AccumulateRootMotionResult(RootMotionResult& accumulator, const RootMotionResult& source, bool humanoid, const HumanPoseMask& mask, float w);
void NormalizeRootMotionResult(RootMotionResult& accumulator, bool humanoid, const HumanPoseMask& mask, float weightSum);
void BlendRootMotionResult(RootMotionResult& destination, const RootMotionResult& source, bool humanoid, const HumanPoseMask& mask, float w);

inline math::float4 GetDeltaPosition(const RootMotionResult& result) { return result.deltaPosition; }
inline math::float4 GetDeltaRotation(const RootMotionResult& result) { return result.deltaRotation; }
inline math::xform GetDeltaX(const RootMotionResult& result) { return {result.deltaPosition, result.deltaRotation, {1.0f, 1.0f, 1.0f, 1.0f}}; }
inline void SetDeltaPosition(RootMotionResult& result, const math::float4& position) { result.deltaPosition = position; }
inline void SetDeltaX(RootMotionResult& result, const math::xform& x)
{
    result.deltaPosition = x.t;
    result.deltaRotation = x.q;
}
// Per second; zero when the interval has no length.
math::float4 GetVelocity(const RootMotionResult& result);
math::float4 GetAngularVelocity(const RootMotionResult& result);
