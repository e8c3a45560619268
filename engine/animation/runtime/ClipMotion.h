// What a clip's muscle constant precomputes about its motion: the values of every curve at the
// start and at the stop, the root transform at both ends, and the average linear and angular
// speed of the motion, sampled over the clip; with the readers of transforms out of clip values
// (seven attributes each: t.x, t.y, t.z, q.x, q.y, q.z, q.w) and the heading rotations they use.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/MuscleClip.h"

// first: 0 the motion transform, 7 the root, 14 + 7g goal g.
math::xform ReadValueX(const ClipMuscleConstant& constant, const float* values, int32_t first);
math::xform ReadStartX(const ClipMuscleConstant& constant, int32_t first);
math::xform ReadStopX(const ClipMuscleConstant& constant, int32_t first);
// Root, goal transforms (relative to the root), muscles, fingers and translation degrees; look-at
// data, grab transforms and goal weights are not written.
void ReadHumanPose(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
void ReadStartHumanPose(const ClipMuscleConstant& constant, HumanPose& pose);
void ReadHumanPoseFromReferencePose(const ClipMuscleConstant& constant, HumanPose& pose);

// Defaults, the clip, and zeroed start/stop storage for every curve (none for a clip without any).
ClipMuscleConstant* CreateClipMuscleConstant(Clip* clip, RuntimeBaseAllocator& allocator);
// Every curve's start and stop value and the root transform at both ends; for humanoid clips also
// the start pose relative to the stop pose and the feet at the start.
void ComputeClipStartStopValues(ClipMuscleConstant& constant, bool humanoid);
// Sampled over intervals steps; fewer than 1 interval changes nothing.
void ComputeClipAverageSpeed(ClipMuscleConstant& constant, int32_t intervals);

// The part of a rotation about the vertical axis; identity when nothing is left of it.
math::float4 HeadingRotation(const math::float4& q);
// The rotation about the vertical axis by the clip's orientation offset, in degrees.
math::float4 OrientationOffsetRotation(float degrees);
math::float4 MotionRotationFromRoot(const ClipMuscleConstant& constant, const math::float4& rootRotation);
