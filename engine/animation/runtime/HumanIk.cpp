#include "engine/animation/runtime/HumanIk.h"

#include <algorithm>
#include <cmath>
#include "engine/animation/runtime/LimbSolvers.h"
#include "engine/animation/runtime/LimbTwist.h"
#include "engine/animation/runtime/MuscleSpace.h"

namespace ravidez
{
namespace
{
using math::float4;

constexpr float4 kHeadLookAxis{0.0f, 1.0f, 0.0f, 0.0f};
constexpr float4 kEyeLookAxis{-1.0f, 0.0f, 0.0f, 0.0f};

float4 MuscleFrame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
{
    const BoneAxes& axes = NodeAxes(skeleton, node);
    return math::quatNormalize(math::quatMul(global.x[size_t(node)].q, axes.postRotation));
}

struct LookAt
{
    const HumanConstant& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;
    float4 target;

    int32_t Node(int32_t bone) const { return BoneNode(human, bone); }

    // Between the eyes when both exist, else the head's position.
    float4 EyeCentre() const
    {
        const math::xform& head = global.x[size_t(Node(kHead))];
        if (!HasBone(human, kLeftEye) || !HasBone(human, kRightEye))
            return head.t;
        const SkeletonPose& reference = *human.skeletonPose;
        const float4 middle = (reference.x[size_t(Node(kLeftEye))].t + reference.x[size_t(Node(kRightEye))].t) * 0.5f;
        return head.t + math::quatRotate(head.q, math::mul(middle, head.s));
    }

    void Turn(int32_t node, const float4& from, const float4& lookRotation, const float4& axis, float weight)
    {
        const float4 r = LookAtBoneRotation(global.x[size_t(node)].t, from, lookRotation, axis, target, weight);
        global.x[size_t(node)].q = math::quatNormalize(math::quatMul(r, global.x[size_t(node)].q));
        SkeletonChainRotationGlobalToLocal(skeleton, global, local, node, node);
    }

    void RefreshSpineToHead() { SkeletonChainLocalToGlobal(skeleton, local, global, Node(kHead), Node(kSpine)); }

    void ClampTarget(float amount)
    {
        const float4 from = EyeCentre();
        const float4 toTarget = target - from;
        const float distance = math::length3(toTarget);
        const float4 look = math::quatRotate(MuscleFrame(skeleton, global, Node(kHead)), {0.0f, -distance, 0.0f, 0.0f});
        float4 r = FromToRotation(look, toTarget);
        if (r.w < 0.0f)
            r = r * -1.0f;
        const float c = std::cos((1.0f - amount) * 1.5707964f);
        if (c > r.w)
        {
            // Outside the allowed cone: pulled back towards straight ahead.
            const float t = (c - r.w) / c;
            r = {r.x * (1.0f - t), r.y * (1.0f - t), r.z * (1.0f - t), c + (1.0f - c) * t};
        }
        target = from + math::quatRotate(r, look);
    }

    void Body(float weight)
    {
        const bool chest = HasBone(human, kChest), upperChest = HasBone(human, kUpperChest);
        auto turn = [&](int32_t bone, float w) {
            const int32_t head = Node(kHead);
            Turn(Node(bone), global.x[size_t(head)].t, MuscleFrame(skeleton, global, head), kHeadLookAxis, w);
        };
        turn(kSpine, chest ? weight * 0.5f : weight);
        if (!chest)
            return;
        RefreshSpineToHead();
        turn(kChest, upperChest ? weight * 0.5f : weight);
        if (!upperChest)
            return;
        RefreshSpineToHead();
        turn(kUpperChest, weight);
    }

    void NeckAndHead(float weight)
    {
        RefreshSpineToHead();
        const int32_t head = Node(kHead);
        if (HasBone(human, kNeck))
            Turn(Node(kNeck), EyeCentre(), MuscleFrame(skeleton, global, head), kHeadLookAxis, weight * 0.5f);
        for (int32_t step = 0; step < 3; ++step)
        {
            Turn(head, EyeCentre(), MuscleFrame(skeleton, global, head), kHeadLookAxis, weight);
            SkeletonChainLocalToGlobal(skeleton, local, global, head, head);
        }
    }

    void Eyes(float weight)
    {
        for (int32_t eye : {kLeftEye, kRightEye})
        {
            if (!HasBone(human, eye))
                continue;
            const int32_t node = Node(eye);
            SkeletonChainLocalToGlobal(skeleton, local, global, node, Node(kSpine));
            Turn(node, global.x[size_t(node)].t, MuscleFrame(skeleton, global, node), kEyeLookAxis, weight);
        }
    }
};

void GoalPositions(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t hips = BoneNode(human, kHips);
    for (int32_t goal = 0; goal < 4; ++goal)
    {
        const HumanGoal& g = pose.m_GoalArray[goal];
        const int32_t top = BoneNode(human, LimbTable[goal].top);
        const int32_t middle = BoneNode(human, LimbTable[goal].middle);
        const int32_t end = BoneNode(human, LimbTable[goal].end);
        if (g.m_WeightT > 0.0f)
        {
            const float w = std::min(g.m_WeightT, 1.0f);
            SkeletonChainLocalToGlobal(skeleton, local, global, end, hips);
            const float4 target = global.x[size_t(end)].t + (g.m_X.t - global.x[size_t(end)].t) * w;
            LimbStretch(skeleton, top, middle, end, target, w * (goal < 2 ? human.legStretch : human.armStretch), local, global);
            SkeletonChainLocalToGlobal(skeleton, local, global, end, top);
            TwoBoneIkSolve(skeleton, top, middle, end, g.m_X, local, global, w);
        }
        if (g.m_HintWeightT > 0.0f)
        {
            SkeletonChainLocalToGlobal(skeleton, local, global, end, top);
            LimbHintSolve(skeleton, top, middle, end, g.m_HintT, local, global, std::min(g.m_HintWeightT, 1.0f), 0.05f);
        }
    }
}

void GoalRotations(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.skeleton;
    for (int32_t goal = 0; goal < 4; ++goal)
    {
        const HumanGoal& g = pose.m_GoalArray[goal];
        if (!(g.m_WeightR > 0.0f))
            continue;
        const float w = std::min(g.m_WeightR, 1.0f);
        const int32_t end = BoneNode(human, LimbTable[goal].end);
        SkeletonChainLocalToGlobal(skeleton, local, global, end, BoneNode(human, kHips));
        const float4 post = NodeAxes(skeleton, end).postRotation;
        const float4 current = math::quatNormalize(math::quatMul(global.x[size_t(end)].q, post));
        const float4 blended = math::quatNormalize(math::lerp(current, math::alignSign(current, g.m_X.q), w));
        ApplyGoalRotation(human, math::quatNormalize(math::quatMul(blended, math::quatConjugate(post))), goal, local, global, scratch);
    }
}

float4 Clamp01(const float4& v)
{
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f), std::clamp(v.z, 0.0f, 1.0f), std::clamp(v.w, 0.0f, 1.0f)};
}
} // namespace

float4 LookAtBoneRotation(const float4& bone, const float4& from, const float4& lookRotation, const float4& axis, const float4& target, float weight)
{
    const float distance = math::length3(target - from);
    const float4 through = from - math::quatRotate(lookRotation, axis * distance);
    const float4 r = FromToRotation(through - bone, target - bone);
    return math::quatNormalize({r.x * weight, r.y * weight, r.z * weight, r.w});
}

void ApplyGoalRotation(const HumanConstant& human, const float4& wanted, int32_t goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t end = BoneNode(human, LimbTable[goal].end);
    const int32_t parent = skeleton.nodes[size_t(end)].parentIndex;
    local.x[size_t(end)].q = math::quatNormalize(math::quatMul(math::quatConjugate(global.x[size_t(parent)].q), wanted));
    TransferEndTwist(human, local, scratch, LimbTable[goal].middle, LimbTable[goal].end);
}

void HumanIkSolve(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const float4 weights = Clamp01(pose.m_LookAtWeight);
    LookAt look{human, *human.skeleton, local, global, pose.m_LookAtPosition};
    if (weights.x > 0.0f)
        look.ClampTarget(weights.x);
    if (weights.y > 0.0f)
        look.Body(weights.y);
    if (weights.z > 0.0f)
        look.NeckAndHead(weights.z);
    if (weights.w > 0.0f)
        look.Eyes(weights.w);
    GoalPositions(human, pose, local, global);
    GoalRotations(human, pose, local, global, scratch);
}
} // namespace ravidez
