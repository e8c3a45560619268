// What ties a human pose to its skeleton: the centre-of-mass frame of a global skeleton pose, the
// muscles of missing bones folded into their neighbours, muscles turned into bone rotations, and
// the fixed goal rotation offsets and knee and elbow hints used by IK.
#pragma once
#include "engine/animation/runtime/HumanConstant.h"
#include "engine/animation/runtime/HumanPose.h"

namespace ravidez
{
math::float4 HumanBoneCentre(const HumanConstant& human, const SkeletonPose& global, int32_t bone);
math::float4 HumanBodyOrientation(const HumanConstant& human, const SkeletonPose& global);
// The mass-weighted mean of the present bones' centres (the position stays where it was when they
// weigh nothing), oriented by the body.
math::xform HumanCentreOfMass(const HumanConstant& human, const SkeletonPose& global);

void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose);
// Nothing for a missing bone.
void SetHumanBoneMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int32_t bone);
// Bones 1-24 in order, then the fingers of the hands the avatar has; the hips are placed by the
// centre of mass.
void SetHumanBodyMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local);

math::float4 GoalRotationOffset(int32_t goal);
math::float4 GoalHintPosition(const HumanConstant& human, const SkeletonPose& global, int32_t goal);
} // namespace ravidez
