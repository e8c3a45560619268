// The humanoid IK pass after a pose is on the skeleton: the look-at target clamped to a cone, the
// body, neck, head and eyes turned to look at it, then the four limbs brought to their goals'
// positions and rotations. It needs the global pose current, rewrites local transforms and leaves
// the globals for the caller to recompute.
#pragma once
#include "engine/animation/runtime/HumanConstant.h"
#include "engine/animation/runtime/HumanPose.h"

namespace ravidez
{
void HumanIkSolve(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
// The rotation (applied from the left to the bone's global rotation) that swings the look from
// "from" along "axis" of the look rotation through the target, scaled from the identity by weight.
math::float4 LookAtBoneRotation(const math::float4& bone, const math::float4& from, const math::float4& lookRotation, const math::float4& axis,
                                const math::float4& target, float weight);
// Sets the goal's end bone to the wanted global rotation, then moves its twist into the middle bone.
void ApplyGoalRotation(const HumanConstant& human, const math::float4& wanted, int32_t goal, SkeletonPose& local, SkeletonPose& global,
                       SkeletonPose& scratch);
} // namespace ravidez
