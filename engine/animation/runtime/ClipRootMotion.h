// How a clip moved the character between two evaluations, and where the clip's body and human
// pose sit on that motion. The motion transform comes from the clip's motion curves when it has
// them, else from its body root curves under the clip's bake settings, else from a generic root
// transform the caller supplies; whole cycles crossed by a looping clip are applied in world space.
#pragma once
#include "engine/animation/runtime/ClipTime.h"
#include "engine/animation/runtime/MuscleClip.h"
#include "engine/animation/runtime/RootMotionResult.h"

// Per clip playable.
struct ClipMotionState
{
    math::xform motionX = math::xformIdentity(); // relative to the start when the start offset is removed
    math::xform bodyX = math::xformIdentity();   // the body root relative to the motion
    math::xform currentX = math::xformIdentity();
    math::xform stopX = math::xformIdentity();
    math::xform startX = math::xformIdentity();
    bool writePosition = false;
    bool writeRotation = false;
};

// Filled by the clip playable from a generic root transform.
struct GenericRootMotionInput
{
    math::xform previousX = math::xformIdentity();
    math::xform currentX = math::xformIdentity();
    math::xform stopX = math::xformIdentity();
    math::xform startX = math::xformIdentity();
    bool writePosition = false;
    bool writeRotation = false;
};

void ResetGenericRootMotionInput(GenericRootMotionInput& input);

// x composed with itself n times (translation and rotation; unit scale); n = 0 the identity.
math::xform RepeatTransform(const math::xform& x, int32_t n);
// x moved by n whole cycles from start to stop (backwards when exactly one of n and speed is negative).
math::xform AccumulateCycles(const math::xform& x, const math::xform& start, const math::xform& stop, int32_t n, float speed);
// The root-curve motion placed by the clip's offsets; start is already placed.
math::xform ApplyRootOffset(const math::xform& x, const math::float4& offset, const math::float4& rotation, const math::xform& start,
                            bool useStartRotation, bool useStartHeight, bool useStartXZ);

// previous and current are the clip's value arrays at the previous and current time (they may be
// the same array); skipCurves ignores motion and root curves in favour of the generic input.
void ExtractRootMotion(const ClipMuscleConstant& constant, const ClipTimeState& time, const float* previous, const float* current,
                       const GenericRootMotionInput& input, RootMotionResult& result, ClipMotionState& motion, bool humanoid, bool skipCurves);

// The human pose of an evaluated clip, loop-seam corrected, mirrored, placed on the motion's body.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipTimeState& time, const float* values, const ClipMotionState& motion,
                           HumanPose& pose);
