// The humanoid description of an avatar: its skeleton and reference pose, which skeleton node each
// of the 25 body bones is (-1 when missing), the bones' masses, the human scale, the twist shares
// and stretch allowances of the limbs, and which hands it has. The hips, spine, head and every arm
// and leg bone must exist; the solvers read them unchecked.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/animation/runtime/Skeleton.h"

namespace ravidez
{
// Which skeleton node each finger's three phalanges are (proximal, intermediate, distal), finger f's
// phalange p at 3 f + p; -1 where the avatar has no such bone.
struct HandConstant
{
    static constexpr int32_t kFingerCount = 5;
    static constexpr int32_t kPhalangeCount = 3;
    int32_t fingerBoneIndex[kFingerCount * kPhalangeCount];
};

struct HumanConstant
{
    math::xform rootTransform = math::xformIdentity();
    OffsetPtr<Skeleton> skeleton;
    OffsetPtr<SkeletonPose> skeletonPose; // reference local pose
    OffsetPtr<HandConstant> leftHand;
    OffsetPtr<HandConstant> rightHand;
    int32_t boneNodeIndex[kHumanBoneCount];
    float boneMass[kHumanBoneCount];
    float scale = 1.0f;
    float upperArmTwistShare = 0.5f;
    float forearmTwistShare = 0.5f;
    float upperLegTwistShare = 0.5f;
    float lowerLegTwistShare = 0.5f;
    float armStretch = 0.05f;
    float legStretch = 0.05f;
    float feetSpacing = 0.0f;
    bool hasLeftHand = false;
    bool hasRightHand = false;
    bool hasTranslationDoF = false;
};

enum HumanBone : int32_t
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

// Per IK goal (left foot, right foot, left hand, right hand): the limb's top, middle and end bones.
struct Limb
{
    int32_t top, middle, end;
};
inline constexpr Limb LimbTable[4] = {{kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                       {kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                       {kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                       {kRightUpperArm, kRightLowerArm, kRightHand}};

inline int32_t BoneNode(const HumanConstant& human, int32_t bone)
{
    return human.boneNodeIndex[bone];
}
inline bool HasBone(const HumanConstant& human, int32_t bone)
{
    return human.boneNodeIndex[bone] >= 0;
}
} // namespace ravidez
