// The steps an Animator runs on a humanoid avatar around each evaluation: the feet pivot that
// keeps the planted foot where it stood while the root moves, advancing the root, retargeting the
// evaluated human pose onto the human skeleton with its feet held (foot stabilisation), the IK
// pass that solves the goals and keeps the feet for the next update, and the write of the solved
// skeleton back into the avatar's own skeleton pose. Generic avatars skip all but the root step.
#pragma once
#include "engine/animation/runtime/AvatarRecords.h"

namespace ravidez
{
// Corrects the frame's delta (in the output's motion) so that the feet pivot stays put, updates
// the pivot, and puts the root where the delta takes it into the workspace.
void AvatarRootMotionStep(const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                          AvatarOutput& output);
// Moves the avatar's root by one evaluation's delta, in the root's own frame and scale; a
// humanoid's delta translation is in units of the human scale.
void AdvanceAvatarRoot(const AvatarConstant& avatar, const math::xform& delta, AvatarMemory& memory);
// The evaluated human pose (the output's first, with the second as the limbs' reference unless
// poseCopy) onto the workspace's skeleton poses; the work pose (the output's third) is left with
// its goals in world space and no IK weights, then its feet are stabilised when foot IK is on.
void AvatarIKStep(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                  bool poseCopy);
// Foot stabilisation of a humanoid's IK pose (the output's third human pose): the foot's goal
// takes full weight and, once past the first frame and with stabilising on, follows the animated
// goal from where the foot stood last update only as fast as the body and the foot move (slow
// bodies hold the foot, fast ones let it catch up at twice their speed); then the goal is set
// apart sideways by the feet spacing.
void StabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarInput& input, const AvatarMemory& memory, const AvatarWorkspace& workspace,
                   AvatarOutput& output);
// Solves the IK pose's goals on the workspace skeleton when any goal or the look-at weighs
// something (with force, the knee and elbow hints come from the current pose first), keeps the
// foot goals for the next update's stabilisation and clears every IK weight.
void AvatarIKPass(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                  bool force);
// The solved human skeleton, with the limbs' twist shared out, into the output's avatar skeleton
// pose: the default pose rooted at the avatar's root, the human root re-expressed under the avatar
// node it maps to, every mapped node taken from the human skeleton.
void AvatarPoseWriteBack(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                         AvatarWorkspace& workspace);
} // namespace ravidez
