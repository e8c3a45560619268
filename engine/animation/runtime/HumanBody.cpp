#include "engine/animation/runtime/HumanBody.h"

#include <cmath>
#include "engine/animation/runtime/HumanRetarget.h"
#include "engine/animation/runtime/MuscleSpace.h"

namespace ravidez
{
namespace
{
using math::float4;
using math::xform;

float4 P(const HumanConstant& human, const SkeletonPose& global, int32_t bone)
{
    return global.x[size_t(BoneNode(human, bone))].t;
}

float4 Mean(std::initializer_list<float4> points)
{
    float4 sum = math::kZero4;
    for (const float4& p : points)
        sum = sum + p;
    return sum * (1.0f / float(points.size()));
}

float4 Normalized3(const float4& v)
{
    const float length = math::length3(v);
    return length > 0.0f ? float4{v.x / length, v.y / length, v.z / length, 0.0f} : math::kZero4;
}

// The rotation whose x, y and z axes are the given orthonormal columns.
float4 RotationFromAxes(const float4& x, const float4& y, const float4& z)
{
    const float trace = x.x + y.y + z.z;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return math::quatNormalize(q);
}

void MoveMuscle(float* dof, int32_t to, int32_t from, float share)
{
    dof[to] += share * dof[from];
    dof[from] = 0.0f;
}
} // namespace

float4 HumanBoneCentre(const HumanConstant& human, const SkeletonPose& global, int32_t bone)
{
    auto p = [&](int32_t b) { return P(human, global, b); };
    const bool shoulders = HasBone(human, kNeck) && HasBone(human, kLeftShoulder) && HasBone(human, kRightShoulder);
    switch (bone)
    {
        case kHips:
            return Mean({p(kLeftUpperLeg), p(kRightUpperLeg), p(kSpine)});
        case kLeftUpperLeg:
        case kRightUpperLeg:
        case kLeftLowerLeg:
        case kRightLowerLeg:
            return Mean({p(bone), p(bone + 2)});
        case kSpine:
            if (HasBone(human, kChest))
                return Mean({p(kSpine), p(kChest)});
            return p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
        case kChest:
            if (HasBone(human, kUpperChest))
                return Mean({p(kChest), p(kUpperChest)});
            if (shoulders)
                return Mean({p(kChest), p(kNeck), p(kLeftShoulder), p(kRightShoulder)});
            return Mean({p(kChest), p(kLeftUpperArm), p(kRightUpperArm)});
        case kUpperChest:
            if (shoulders)
                return Mean({p(kUpperChest), p(kNeck), p(kLeftShoulder), p(kRightShoulder)});
            return Mean({p(kUpperChest), p(kLeftUpperArm), p(kRightUpperArm)});
        case kNeck:
            return Mean({p(kNeck), p(kHead)});
        case kLeftShoulder:
        case kRightShoulder:
        case kLeftUpperArm:
        case kRightUpperArm:
            return Mean({p(bone), p(bone + 2)});
        case kLeftLowerArm:
            return Mean({p(kLeftUpperArm), p(kLeftHand)});
        case kRightLowerArm:
            return Mean({p(kRightLowerArm), p(kRightHand)});
        default:
            return p(bone);
    }
}

float4 HumanBodyOrientation(const HumanConstant& human, const SkeletonPose& global)
{
    auto p = [&](int32_t b) { return P(human, global, b); };
    const float4 up = Normalized3(Mean({p(kLeftUpperArm), p(kRightUpperArm)}) - Mean({p(kLeftUpperLeg), p(kRightUpperLeg)}));
    const float4 right = Normalized3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const float4 z = Normalized3(math::cross3(right, up));
    const float4 x = math::cross3(up, z);
    return math::quatNormalize(math::quatMul(RotationFromAxes(x, up, z), math::quatConjugate(human.rootTransform.q)));
}

xform HumanCentreOfMass(const HumanConstant& human, const SkeletonPose& global)
{
    float4 sum = math::kZero4;
    float mass = 0.0f;
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!HasBone(human, bone))
            continue;
        sum = sum + HumanBoneCentre(human, global, bone) * human.boneMass[bone];
        mass += human.boneMass[bone];
    }
    // Nothing to weigh: the centre stays at the origin rather than becoming NaN.
    const float4 centre = mass > 0.0f ? sum * (1.0f / mass) : math::kZero4;
    return {{centre.x, centre.y, centre.z, 0.0f}, HumanBodyOrientation(human, global), math::kUnitScale4};
}

void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    if (!HasBone(human, kNeck))
        for (int32_t k = 0; k < 3; ++k)
            MoveMuscle(dof, 12 + k, 9 + k, 1.0f);
    if (!HasBone(human, kUpperChest))
        for (int32_t k = 0; k < 3; ++k)
            MoveMuscle(dof, 3 + k, 6 + k, 0.5f);
    if (!HasBone(human, kChest))
        for (int32_t k = 0; k < 3; ++k)
            MoveMuscle(dof, k, 3 + k, 1.0f);
    if (!HasBone(human, kLeftShoulder))
    {
        MoveMuscle(dof, 39, 37, 0.15f);
        MoveMuscle(dof, 40, 38, 0.28125f);
    }
    if (!HasBone(human, kRightShoulder))
    {
        MoveMuscle(dof, 48, 46, 0.15f);
        MoveMuscle(dof, 49, 47, 0.28125f);
    }
}

void SetHumanBoneMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int32_t bone)
{
    if (!HasBone(human, bone))
        return;
    auto muscle = [&](uint32_t column) {
        const int32_t m = GetBoneMuscle(uint32_t(bone), column);
        return m < 0 ? 0.0f : pose.m_DoFArray[m];
    };
    SetBoneMuscles(*human.skeleton, local, {muscle(2), muscle(1), muscle(0), 0.0f}, BoneNode(human, bone));
}

void SetHumanBodyMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local)
{
    for (int32_t bone = 1; bone < kHumanBoneCount; ++bone)
        SetHumanBoneMuscles(human, pose, local, bone);
    if (human.hasLeftHand && !human.leftHand.IsNull())
        HandPoseToSkeleton(*human.leftHand, *human.skeleton, pose.m_LeftHandPose, local);
    if (human.hasRightHand && !human.rightHand.IsNull())
        HandPoseToSkeleton(*human.rightHand, *human.skeleton, pose.m_RightHandPose, local);
}

float4 GoalRotationOffset(int32_t goal)
{
    static const float4 kOffsets[4] = {
        {0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}, {0.707107f, 0.0f, 0.707107f, 0.0f}, {0.0f, 0.707107f, 0.0f, 0.707107f}};
    return kOffsets[goal];
}

float4 GoalHintPosition(const HumanConstant& human, const SkeletonPose& global, int32_t goal)
{
    const Limb& limb = LimbTable[goal];
    const float4 middle = P(human, global, limb.middle);
    if (goal >= 2)
        return middle;
    // The knee, moved a quarter of the human scale against the foot's muscle-frame y axis.
    const Skeleton& skeleton = *human.skeleton;
    const int32_t end = BoneNode(human, limb.end);
    const BoneAxes& axes = NodeAxes(skeleton, end);
    const float4 r = math::quatNormalize(math::quatMul(global.x[size_t(end)].q, axes.postRotation));
    return middle - math::quatRotate(r, {0.0f, 1.0f, 0.0f, 0.0f}) * (0.25f * human.scale);
}
} // namespace ravidez
