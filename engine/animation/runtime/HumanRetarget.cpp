#include "engine/animation/runtime/HumanRetarget.h"

#include "engine/animation/runtime/HumanBody.h"
#include "engine/animation/runtime/MuscleSpace.h"

namespace ravidez
{
namespace
{
using math::float4;
using math::xform;

constexpr int32_t HumanBoneParent[kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6, 11, 11, 11};
constexpr float DefaultBoneMass[kHumanBoneCount] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 12, 12, 1, 4, 0.5f, 0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

xform IntoAvatarSpace(const xform& root, float scale, const xform& x)
{
    return {root.t + math::quatRotate(root.q, math::mul(root.s, x.t * scale)), math::quatMul(root.q, x.q), math::mul(root.s, x.s)};
}

void TurnBodyBones(const HumanConstant& human, HumanPose& work, SkeletonPose& local, SkeletonPose& global)
{
    FoldMissingBoneMuscles(human, work);
    SetHumanBodyMuscles(human, work, local);
    if (human.hasTranslationDoF)
        ApplyTranslationDoF(human, work, *human.skeletonPose, local, global);
}
} // namespace

void HumanPoseToSkeleton(const HumanConstant& human, const HumanPose& a, const HumanPose* b, const xform& root, HumanPose& work, SkeletonPose& local,
                         SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    CopyHumanPose(work, a, false);
    work.m_RootX = IntoAvatarSpace(root, human.scale, a.m_RootX);
    for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const xform& source = (b != nullptr ? *b : a).m_GoalArray[goal].m_X;
        xform& x = work.m_GoalArray[goal].m_X;
        x = IntoAvatarSpace(root, human.scale, source);
        if (goal < 2)
        {
            // Foot goals are kept at the sole: back along the foot by its length.
            const int32_t foot = BoneNode(human, goal == 0 ? kLeftFoot : kRightFoot);
            const float length = NodeAxes(skeleton, foot).length;
            x.t = x.t + math::quatRotate(x.q, math::mul(x.s, {-length, 0.0f, 0.0f, 0.0f}));
        }
    }

    CopySkeletonPose(*human.skeletonPose, local);
    TurnBodyBones(human, work, local, global);
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    const xform centre = HumanCentreOfMass(human, global);
    const int32_t hips = BoneNode(human, kHips);
    const xform& hipsGlobal = global.x[size_t(hips)];
    const float4 conjugate = math::quatConjugate(centre.q);
    local.x[size_t(hips)] = {math::quatRotate(conjugate, hipsGlobal.t - centre.t), math::quatMul(conjugate, hipsGlobal.q), hipsGlobal.s};

    if (b != nullptr)
    {
        CopyHumanPose(work, *b, true);
        TurnBodyBones(human, work, local, global);
    }
    local.x[0] = work.m_RootX;
}

void HandPoseToSkeleton(const HandConstant& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    // A finger's values: 1 Stretched, Spread, 2 Stretched, 3 Stretched.
    constexpr int32_t kStretchOfPhalange[HandConstant::kPhalangeCount] = {0, 2, 3};
    for (int32_t finger = 0; finger < HandConstant::kFingerCount; ++finger)
    {
        const float* values = &pose.m_DoFArray[4 * finger];
        for (int32_t phalange = 0; phalange < HandConstant::kPhalangeCount; ++phalange)
        {
            const int32_t node = hand.fingerBoneIndex[HandConstant::kPhalangeCount * finger + phalange];
            if (node < 0 || node >= skeleton.nodeCount)
                continue;
            const float spread = phalange == 0 ? values[1] : 0.0f;
            SetBoneMuscles(skeleton, local, {0.0f, spread, values[kStretchOfPhalange[phalange]], 0.0f}, node);
        }
    }
}

void ApplyTranslationDoF(const HumanConstant& human, const HumanPose& pose, const SkeletonPose& reference, SkeletonPose& local, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.skeleton;
    for (int32_t i = 0; i < kTDoFCount; ++i)
    {
        const int32_t bone = GetTDoFBone(i);
        int32_t ancestorBone = HumanBoneParent[bone];
        while (ancestorBone >= 0 && !HasBone(human, ancestorBone))
            ancestorBone = HumanBoneParent[ancestorBone];
        const int32_t node = BoneNode(human, bone);
        const int32_t ancestor = ancestorBone >= 0 ? BoneNode(human, ancestorBone) : -1;
        if (node < 0 || ancestor < 0)
            continue;
        const int32_t above = skeleton.nodes[size_t(ancestor)].parentIndex;
        if (above >= 0)
            scratch.x[size_t(above)] = math::xformIdentity();
        local.x[size_t(node)].t = reference.x[size_t(node)].t;
        SkeletonChainLocalToGlobal(skeleton, local, scratch, node, ancestor);
        // An offset from the reference position in the ancestor's muscle frame, in human units.
        const xform& frame = scratch.x[size_t(ancestor)];
        const float4 post = NodeAxes(skeleton, ancestor).postRotation;
        const float4 q = math::quatNormalize(math::quatMul(frame.q, post));
        scratch.x[size_t(node)].t = scratch.x[size_t(node)].t + math::quatRotate(q, math::mul(frame.s, pose.m_TDoFArray[i] * human.scale));
        SkeletonChainGlobalToLocal(skeleton, scratch, local, node, node);
    }
}

void AccumulateSubtreeMass(int32_t bone, float* table)
{
    table[bone] = DefaultBoneMass[bone];
    for (int32_t child = 0; child < kHumanBoneCount; ++child)
    {
        if (HumanBoneParent[child] != bone)
            continue;
        AccumulateSubtreeMass(child, table);
        table[bone] += table[child];
    }
}
} // namespace ravidez
