// A human pose onto the human's own skeleton: root and goals into the avatar's space, every body
// bone turned by its muscles from the reference pose, bones offset by the translation degrees,
// and the hips placed so that the body's centre-of-mass frame sits at the pose's root.
#pragma once
#include "engine/animation/runtime/HumanConstant.h"
#include "engine/animation/runtime/HumanPose.h"

namespace ravidez
{
// With b given, the limbs follow b's muscles while the root, goals and hips follow a. Writes the
// work pose, the whole local pose and (on the way) the global pose, which it leaves stale.
void HumanPoseToSkeleton(const HumanConstant& human, const HumanPose& a, const HumanPose* b, const math::xform& root, HumanPose& work,
                         SkeletonPose& local, SkeletonPose& global);
void ApplyTranslationDoF(const HumanConstant& human, const HumanPose& pose, const SkeletonPose& reference, SkeletonPose& local,
                         SkeletonPose& scratch);
// Each present finger bone turned by the hand pose's finger values: the spread swings the proximal
// phalange, each phalange's own stretch bends it.
void HandPoseToSkeleton(const HandConstant& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
// table[bone] = the bone's default mass plus everything below it (table of at least 25 entries).
void AccumulateSubtreeMass(int32_t bone, float* table);
} // namespace ravidez
