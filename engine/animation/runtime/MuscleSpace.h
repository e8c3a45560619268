// One bone's local rotation as three muscle values and back: x twists about the bone's axis, y and
// z swing it; 0 is the reference rotation of the bone's axes, -1 and +1 its angle limits. Values
// beyond ±1 map linearly past the limits; nothing is clamped.
#pragma once
#include "engine/animation/runtime/Skeleton.h"

namespace ravidez
{
// Angle to muscle value and back, per lane, by the limits (a limit of 0 maps its side to 0).
math::float4 LimitUnproject(const math::float4& angles, const math::float4& limitMin, const math::float4& limitMax);
math::float4 LimitProject(const math::float4& muscles, const math::float4& limitMin, const math::float4& limitMax);

math::float4 GetBoneMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
// Writes the node's local rotation; its translation and scale stay.
void SetBoneMuscles(const Skeleton& skeleton, SkeletonPose& local, const math::float4& muscles, int32_t node);
// Turns the new rotation so the bone's axis points where the old one had it: only the twist differs.
void KeepBoneAxisDirection(const Skeleton& skeleton, const math::float4& oldRotation, math::float4& newRotation, int32_t node);

// The shortest rotation taking direction a onto b; the identity when either has no length.
math::float4 FromToRotation(const math::float4& a, const math::float4& b);
// The x axis of a unit quaternion.
math::float4 QuaternionXAxis(const math::float4& q);
} // namespace ravidez
