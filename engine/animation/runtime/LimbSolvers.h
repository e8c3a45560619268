// The solvers of one arm or leg (top, middle and end nodes): a little stretch when the target
// lies beyond reach, two-bone IK that bends the middle joint and aims the top bone, and the swing
// that points the knee or elbow at a hint. Each needs the chain's globals current, writes local
// transforms, and leaves the caller to recompute the globals before their next use.
#pragma once
#include "engine/animation/runtime/Skeleton.h"

namespace ravidez
{
void LimbStretch(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global);
// Only the goal's translation is aimed at; w blends the bend linearly and the aim eased.
void TwoBoneIkSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::xform& goal, SkeletonPose& local, SkeletonPose& global,
                    float w);
void LimbHintSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const math::float4& hint, SkeletonPose& local,
                   SkeletonPose& global, float weight, float threshold);
} // namespace ravidez
