#include "engine/animation/runtime/LimbTwist.h"

#include <cmath>
#include "engine/animation/runtime/MuscleSpace.h"

namespace ravidez
{
namespace
{
using math::float4;

// The child's orientation relative to the parent's parent, which the twist move must keep.
struct TwistChain
{
    TwistChain(const HumanConstant& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t parentBone, int32_t childBone)
        : skeleton(*human.skeleton), local(localPose), scratch(scratchPose), parent(BoneNode(human, parentBone)), child(BoneNode(human, childBone))
    {
        const int32_t above = skeleton.nodes[size_t(parent)].parentIndex;
        if (above >= 0)
            scratch.x[size_t(above)].q = math::quatIdentity();
        SkeletonChainRotationLocalToGlobal(skeleton, local, scratch, child, parent);
        keep = scratch.x[size_t(child)].q;
        old = local.x[size_t(parent)].q;
    }
    // The parent turns only about its own axis; the child takes back what it lost.
    void Complete()
    {
        KeepBoneAxisDirection(skeleton, old, local.x[size_t(parent)].q, parent);
        SkeletonChainRotationLocalToGlobal(skeleton, local, scratch, child, parent);
        scratch.x[size_t(child)].q = keep;
        SkeletonChainRotationGlobalToLocal(skeleton, scratch, local, child, child);
    }

    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& scratch;
    int32_t parent;
    int32_t child;
    float4 keep;
    float4 old;
};

float4 ReferenceRotation(const BoneAxes& axes)
{
    return math::quatNormalize(math::quatMul(axes.preRotation, math::quatConjugate(axes.postRotation)));
}
} // namespace

void TwistShareSolve(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int32_t parentBone, int32_t childBone, float share)
{
    TwistChain chain(human, local, scratch, parentBone, childBone);
    const float4 muscles = GetBoneMuscles(chain.skeleton, local, chain.parent);
    SetBoneMuscles(chain.skeleton, local, {muscles.x * share, muscles.y, muscles.z, 0.0f}, chain.parent);
    chain.Complete();
}

void DistributeLimbTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch)
{
    struct Pair
    {
        int32_t parent, child;
        float share;
    };
    const Pair pairs[] = {{kLeftLowerArm, kLeftHand, human.forearmTwistShare},      {kLeftUpperArm, kLeftLowerArm, human.upperArmTwistShare},
                          {kRightLowerArm, kRightHand, human.forearmTwistShare},    {kRightUpperArm, kRightLowerArm, human.upperArmTwistShare},
                          {kLeftLowerLeg, kLeftFoot, human.lowerLegTwistShare},     {kLeftUpperLeg, kLeftLowerLeg, human.upperLegTwistShare},
                          {kRightLowerLeg, kRightFoot, human.lowerLegTwistShare},   {kRightUpperLeg, kRightLowerLeg, human.upperLegTwistShare}};
    for (const Pair& pair : pairs)
        TwistShareSolve(human, local, scratch, pair.parent, pair.child, pair.share);
}

void TransferEndTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int32_t middleBone, int32_t endBone)
{
    TwistChain chain(human, local, scratch, middleBone, endBone);
    const BoneAxes& endAxes = NodeAxes(chain.skeleton, chain.child);
    const float4 own = math::quatNormalize(
        math::quatMul(math::quatMul(math::quatConjugate(endAxes.preRotation), local.x[size_t(chain.child)].q), endAxes.postRotation));
    const float degrees = 2.0f * std::atan(math::quatTangent(own).x) * 57.29578f;
    if (std::fabs(degrees) < 0.05f)
        return;
    local.x[size_t(chain.parent)].q = ReferenceRotation(NodeAxes(chain.skeleton, chain.parent));
    local.x[size_t(chain.child)].q = ReferenceRotation(endAxes);
    SkeletonChainRotationLocalToGlobal(chain.skeleton, local, scratch, chain.child, chain.parent);
    // With the end at its reference, the middle bone alone carries the end's rotation.
    local.x[size_t(chain.parent)].q = math::quatNormalize(
        math::quatMul(math::quatMul(chain.keep, math::quatConjugate(scratch.x[size_t(chain.child)].q)), local.x[size_t(chain.parent)].q));
    chain.Complete();
}
} // namespace ravidez
