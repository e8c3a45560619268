// Moving twist (rotation about a bone's own axis) along an arm or leg without changing where the
// limb points or how its end sits in the world: an end bone's twist into its middle bone, and each
// upper and middle bone keeping only its share of its own twist.
#pragma once
#include "engine/animation/runtime/HumanConstant.h"

namespace ravidez
{
// The scratch pose holds rotations relative to a temporary identity; it means nothing afterwards.
void TwistShareSolve(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int32_t parentBone, int32_t childBone, float share);
void DistributeLimbTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch);
// Nothing when the end bone twists by less than 0.05 degrees.
void TransferEndTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int32_t middleBone, int32_t endBone);
} // namespace ravidez
