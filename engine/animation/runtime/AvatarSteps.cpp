#include "engine/animation/runtime/AvatarSteps.h"

#include <algorithm>
#include <cmath>
#include "engine/animation/runtime/HumanBody.h"
#include "engine/animation/runtime/HumanIk.h"
#include "engine/animation/runtime/HumanRetarget.h"
#include "engine/animation/runtime/LimbTwist.h"

namespace ravidez
{
namespace
{
math::float4 ZeroWhereTiny(math::float4 v, const math::float4& scale)
{
    if (std::fabs(scale.x) < 1e-9f)
        v.x = 0.0f;
    if (std::fabs(scale.y) < 1e-9f)
        v.y = 0.0f;
    if (std::fabs(scale.z) < 1e-9f)
        v.z = 0.0f;
    return v;
}

// Where the foot at the start of its motion over the frame lands once the frame's delta moves the
// body: its end transform carried by the delta, stepped back by its own motion.
math::float4 PredictedFoot(const math::xform& delta, const math::xform& foot, const math::xform& footMotion)
{
    const math::float4 back = ZeroWhereTiny(math::quatRotate(math::quatConjugate(footMotion.q), math::kZero4 - footMotion.t), math::mul(delta.s, foot.s));
    return math::xformCompose(delta, foot).t + math::quatRotate(math::quatMul(delta.q, foot.q), back);
}

void ClearIKWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = math::kZero4;
}

bool AnyIKWeight(const HumanPose& pose)
{
    const math::float4& look = pose.m_LookAtWeight;
    if (look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        return true;
    return std::any_of(std::begin(pose.m_GoalArray), std::end(pose.m_GoalArray),
                       [](const HumanGoal& goal) { return goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f; });
}

bool HasHumanWorkspace(const AvatarConstant& avatar, const AvatarWorkspace& workspace, const AvatarOutput& output)
{
    return HasHumanNodes(avatar) && workspace.m_BodySkeletonPoseWs != nullptr && output.m_HumanPoseAdditiveOutput != nullptr;
}
} // namespace

void AvatarRootMotionStep(const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                          AvatarOutput& output)
{
    if (!HasHumanNodes(avatar) || output.m_MotionOutput == nullptr)
        return;
    RootMotionResult& motion = *output.m_MotionOutput;
    math::xform delta = GetDeltaX(motion);
    if (memory.m_FirstEval == 0)
    {
        const float w0 = memory.m_PivotWeight;
        const math::float4 left = PredictedFoot(delta, motion.leftFootX, motion.leftFootDeltaX);
        const math::float4 right = PredictedFoot(delta, motion.rightFootX, motion.rightFootDeltaX);
        const math::float4 c = memory.m_Pivot - (left + (right - left) * w0);
        const float k = input.m_FeetPivotActive * motion.horizontalWeight;
        const math::float4 correction{k * c.x, 0.0f, k * c.z, 0.0f};
        delta.t = delta.t + math::quatRotate(delta.q, math::mul(delta.s, correction));
        SetDeltaX(motion, delta);
    }
    float w = memory.m_PivotWeight;
    if (motion.deltaTime != 0.0f)
    {
        const float l = math::length3(motion.leftFootDeltaX.t);
        const float r = math::length3(motion.rightFootDeltaX.t);
        const float u = l + r;
        w = u <= 0.0f ? 0.5f : (std::clamp(l / u, 0.0f, 1.0f) - 0.5f) * motion.horizontalWeight + 0.5f;
    }
    memory.m_PivotWeight = w;
    memory.m_Pivot = motion.leftFootX.t + (motion.rightFootX.t - motion.leftFootX.t) * w;
    math::xform scaled = delta;
    scaled.t = delta.t * avatar.m_Human->scale;
    workspace.m_AvatarX = math::xformCompose(memory.m_AvatarX, scaled);
}

void AdvanceAvatarRoot(const AvatarConstant& avatar, const math::xform& delta, AvatarMemory& memory)
{
    math::float4 t = delta.t;
    if (HasHumanNodes(avatar))
        t = t * avatar.m_Human->scale;
    math::xform& x = memory.m_AvatarX;
    x.t = x.t + math::quatRotate(x.q, math::mul(t, x.s));
    x.q = math::quatMul(x.q, delta.q);
    x.s = math::mul(x.s, delta.s);
}

namespace
{
// Below these the body counts as standing (foot held); above them the foot catches up at double speed.
constexpr float kFootHoldSpeed = 0.1f;
constexpr float kFootCatchUpSpeed = 1.0f;
constexpr float kFootHoldAngularSpeed = 0.17453292f;    // 10 degrees a second
constexpr float kFootCatchUpAngularSpeed = 1.7453293f;  // 100 degrees a second

float LimitSpeed(float speed, float hold, float catchUp)
{
    if (speed <= hold)
        return 0.0f;
    return speed > catchUp ? 2.0f * speed : speed;
}

// A rotation as its rotation vector, each component 2 atan(component / w).
math::float4 RotationVector(const math::float4& q)
{
    const math::float4 tangent = math::quatTangent(q);
    return {2.0f * std::atan(tangent.x), 2.0f * std::atan(tangent.y), 2.0f * std::atan(tangent.z), 0.0f};
}

float WrapAngle(float angle)
{
    return std::remainder(angle, 2.0f * 3.14159265f);
}
} // namespace

void StabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarInput& input, const AvatarMemory& memory, const AvatarWorkspace& workspace,
                   AvatarOutput& output)
{
    if (!HasHumanNodes(avatar) || output.m_HumanPoseAdditiveOutput == nullptr)
        return;
    HumanGoal& goal = output.m_HumanPoseAdditiveOutput->m_GoalArray[left ? 0 : 1];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const math::xform& body = memory.m_AvatarX;
    const float dt = input.m_DeltaTime;
    // A frame without time moves nothing: the limits below shrink to nothing as it does.
    if (input.m_StabilizeFeet != 0 && memory.m_FirstEval == 0 && dt > 0.0f)
    {
        math::xform foot = left ? memory.m_LeftFootX : memory.m_RightFootX;
        const RootMotionResult* motion = output.m_MotionOutput;
        const float footSpeed = motion != nullptr ? (left ? motion->leftFootSpeed : motion->rightFootSpeed) : 0.0f;
        const float footTurn = motion != nullptr ? (left ? motion->leftFootAngularSpeed : motion->rightFootAngularSpeed) : 0.0f;

        math::float4 step = math::quatRotate(math::quatConjugate(foot.q), goal.m_X.t - foot.t);
        const float distance = math::length3(step);
        if (distance > 0.0f)
        {
            const float bodySpeed = math::length3(math::quatRotate(math::quatConjugate(body.q), workspace.m_AvatarX.t - body.t)) / dt;
            const float speed = LimitSpeed(bodySpeed + footSpeed, kFootHoldSpeed, kFootCatchUpSpeed);
            step = step * (std::min(speed, distance / dt) / (distance / dt));
        }

        math::float4 rotation = RotationVector(math::quatMul(math::quatConjugate(foot.q), goal.m_X.q));
        const float angle = math::length3(rotation);
        if (angle > 0.0f)
        {
            const float bodyTurn = math::length3(RotationVector(math::quatMul(math::quatConjugate(body.q), workspace.m_AvatarX.q))) / dt;
            const float turn = LimitSpeed(bodyTurn + footTurn, kFootHoldAngularSpeed, kFootCatchUpAngularSpeed);
            rotation = rotation * (std::min(turn, angle / dt) / (angle / dt));
        }
        const math::float4 limited = math::quatNormalize({std::tan(0.5f * WrapAngle(rotation.x)), std::tan(0.5f * WrapAngle(rotation.y)),
                                                          std::tan(0.5f * WrapAngle(rotation.z)), 1.0f});
        foot.t = foot.t + math::quatRotate(foot.q, math::mul(step, foot.s));
        foot.q = math::quatMul(foot.q, limited);
        goal.m_X = foot;
    }
    const float side = (left ? -1.0f : 1.0f) * avatar.m_Human->scale * avatar.m_Human->feetSpacing;
    const math::float4 offset = math::quatRotate(goal.m_X.q, {0.0f, 0.0f, side, 0.0f});
    goal.m_X.t.x += body.s.x * offset.x;
    goal.m_X.t.z += body.s.z * offset.z;
}

void AvatarIKStep(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                  bool poseCopy)
{
    if (!HasHumanWorkspace(avatar, workspace, output))
        return;
    const HumanConstant& human = *avatar.m_Human;
    HumanPose reference;
    const HumanPose* limbs = nullptr;
    if (poseCopy)
        CopyHumanPose(*output.m_HumanPoseBaseOutput, *output.m_HumanPoseOutput, false);
    else
    {
        CopyHumanPose(reference, *output.m_HumanPoseOutput, false);
        limbs = &reference;
    }
    HumanPose& work = *output.m_HumanPoseAdditiveOutput;
    HumanPoseToSkeleton(human, *output.m_HumanPoseBaseOutput, limbs, memory.m_AvatarX, work, *workspace.m_BodySkeletonPoseWs,
                        *workspace.m_BodySkeletonPoseWsA);
    ClearIKWeights(work);
    if (input.m_IKOnFeet != 0)
    {
        StabilizeFoot(true, avatar, input, memory, workspace, output);
        StabilizeFoot(false, avatar, input, memory, workspace, output);
    }
}

void AvatarIKPass(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool force)
{
    if (!HasHumanWorkspace(avatar, workspace, output))
        return;
    const HumanConstant& human = *avatar.m_Human;
    HumanPose& pose = *output.m_HumanPoseAdditiveOutput;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseWs;
    SkeletonPose& global = *workspace.m_BodySkeletonPoseWsA;
    const bool any = AnyIKWeight(pose);
    local.x[0] = pose.m_RootX;
    if (any || force)
    {
        SkeletonPoseLocalToGlobal(*human.skeleton, local, global);
        if (force)
            for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
                pose.m_GoalArray[goal].m_HintT = GoalHintPosition(human, global, goal);
        if (any)
            HumanIkSolve(human, pose, local, global, *workspace.m_BodySkeletonPoseWsB);
    }
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    ClearIKWeights(pose);
}

void AvatarPoseWriteBack(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace)
{
    if (!HasHumanWorkspace(avatar, workspace, output) || output.m_SkeletonPoseOutput == nullptr || avatar.m_HumanSkeletonIndexCount == 0)
        return;
    const HumanConstant& human = *avatar.m_Human;
    const Skeleton& body = *human.skeleton;
    const Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    SkeletonPose& pose = *output.m_SkeletonPoseOutput;
    SkeletonPose& solved = *workspace.m_BodySkeletonPoseWsA;
    const int32_t* toAvatar = avatar.m_HumanSkeletonIndexArray.Get();
    const int32_t d = toAvatar[0];

    CopySkeletonPose(*workspace.m_BodySkeletonPoseWs, solved);
    DistributeLimbTwist(human, solved, *workspace.m_BodySkeletonPoseWsB);
    if (const SkeletonPose* defaults = avatar.m_DefaultPose.Get())
        CopySkeletonPose(*defaults, pose);
    pose.x[0] = memory.m_AvatarX;
    // The human's first bone moves from under the human root to under the avatar node that root
    // maps to, both in world space on the way.
    if (d >= 0 && body.nodeCount > 1)
    {
        SkeletonChainLocalToGlobal(body, solved, solved, 1, 1);
        SkeletonChainLocalToGlobal(skeleton, pose, pose, d, 0);
        solved.x[0] = pose.x[size_t(d)];
        SkeletonChainGlobalToLocal(skeleton, pose, pose, d, 0);
        SkeletonChainGlobalToLocal(body, solved, solved, 1, 1);
        solved.x[0] = pose.x[size_t(d)];
    }
    CopySkeletonPoseByIndex(solved, pose, int32_t(avatar.m_HumanSkeletonIndexCount), toAvatar);
}
} // namespace ravidez
