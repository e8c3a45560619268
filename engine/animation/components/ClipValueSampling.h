// A clip's curve sample moved into value arrays through the clip's tables of its animation set:
// every kind, floats alone, the root transform's slots, the start, stop and reference values from
// the clip's value deltas, and values moved between value arrays and skeleton poses. Slots without
// a curve take the default and the caller's default flag in the written mask.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/runtime/MuscleClip.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/animation/runtime/ValueArray.h"

namespace ravidez
{
struct AvatarConstant;
}

// Per rotation order, the signs of the two half-angle product vectors in an Euler rotation.
struct EulerSigns
{
    math::float4 first;
    math::float4 second;
};
extern const EulerSigns EulerToQuaternionSignTable[6];
// Degrees in the rotation order (0-5; others give identity); not normalised.
math::float4 EulerDegreesToQuaternion(float x, float y, float z, int32_t order);

// The slots a node's values take; -1 for none.
struct NodeValueSlots
{
    int32_t position = -1;
    int32_t quaternion = -1;
    int32_t scale = -1;
};

// Object references read the mapping entry the curve value names (truncated); a value outside the
// mapping gives instance ID 0. filter may be null (ints are never filtered).
void ValuesFromClip(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                    uint8_t defaultFlag, const ValueArrayMask* filter);
void FloatValuesFromClip(const ValueArray& defaults, const float* sample, const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written,
                         uint8_t defaultFlag, const ValueArrayMask* filter);
// Start, stop and reference (the start without a reference pose) of every masked slot with a curve.
void ValueDeltasFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& tables, const ValueArrayMask& mask, ValueArray& start, ValueArray& stop,
                         ValueArray& reference);
void FloatValueDeltasFromClip(const ClipMuscleConstant& clip, const AnimationSetClip& tables, const ValueArrayMask& mask, ValueArray& start,
                              ValueArray& stop, ValueArray& reference);

struct RootTransforms
{
    math::xform a, b, stop, start;
    uint8_t hasPosition = 0;
    uint8_t hasRotation = 0;
};
void RootTransformsFromClip(int32_t positionSlot, int32_t rotationSlot, const ClipMuscleConstant& clip, const float* sampleA, const float* sampleB,
                            const AnimationSetClip& tables, RootTransforms& out);
void RootValuesFromClip(int32_t positionSlot, int32_t rotationSlot, int32_t scaleSlot, const ValueArray& defaults, const float* sample,
                        const AnimationSetClip& tables, ValueArray& output, ValueArrayMask& written, uint8_t defaultFlag);
void RootValueDeltasFromClip(int32_t positionSlot, int32_t rotationSlot, int32_t scaleSlot, const ClipMuscleConstant& clip, const ValueArrayMask& mask,
                             const AnimationSetClip& tables, math::xform& start, math::xform& stop, math::xform& reference);

// Nodes from first on, skipping human nodes (reverse index not -1) when humanReverse is given.
void ValuesToAvatarPose(const ravidez::Skeleton& skeleton, const ravidez::SkeletonPose& defaultPose, const ValueArray& values,
                        const NodeValueSlots* slots, ravidez::SkeletonPose& pose, const int32_t* humanReverse, int32_t first);
void SkeletonPoseToValues(int32_t nodeCount, const ravidez::SkeletonPose& pose, const NodeValueSlots* slots, ValueArray& values);
// The chain from node up to (not including) stop, parents first; nodeMap gives each node's slots
// and default-pose entry.
void ValuesToPoseChain(const ravidez::Skeleton& skeleton, const ravidez::SkeletonPose& defaultPose, const ValueArray& values,
                       const NodeValueSlots* slots, const int32_t* nodeMap, ravidez::SkeletonPose& pose, int32_t node, int32_t stop);
void PoseChainToValues(const ravidez::Skeleton& skeleton, const ravidez::SkeletonPose& pose, const NodeValueSlots* slots, const int32_t* nodeMap,
                       ValueArray& values, int32_t node, int32_t stop);
// Re-expresses the values of the avatar's root-motion bone chain relative to the root transform:
// the bone keeps where it was in the world while the nodes between it and the root take their
// default pose. Poses a and b are scratch poses of the root-motion skeleton.
void RerootRootMotionBone(const ravidez::AvatarConstant& avatar, const NodeValueSlots* slots, const math::xform& root, ValueArray& values,
                          ravidez::SkeletonPose& a, ravidez::SkeletonPose& b);
