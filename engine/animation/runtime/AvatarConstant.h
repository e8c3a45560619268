// What an Animator knows of its avatar: the avatar's skeleton and poses, its human (when it is a
// humanoid) with the map from each human skeleton node to the avatar skeleton node of the same ID
// and back, and the root-motion bone. An Animator without an avatar asset builds one with nothing
// in it, so that every lookup answers -1.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/HumanConstant.h"

namespace ravidez
{
struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<HumanConstant> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray; // per human node: its avatar node, or -1
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray; // per avatar node: its human node, or -1
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX = math::xformIdentity();
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

// Skeletons, poses and the human are referred to, not owned; null for an empty avatar.
AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose, SkeletonPose* defaultPose, HumanConstant* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const math::xform& rootMotionBoneX,
                                     RuntimeBaseAllocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, RuntimeBaseAllocator& allocator);
} // namespace ravidez
