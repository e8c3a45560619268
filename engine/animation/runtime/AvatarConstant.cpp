#include "engine/animation/runtime/AvatarConstant.h"

#include <algorithm>
#include <new>

namespace ravidez
{
namespace
{
// Per node of from: the node of to with the same ID, or -1.
int32_t* MapNodes(const Skeleton& from, const Skeleton* to, uint32_t& count, RuntimeBaseAllocator& allocator)
{
    count = uint32_t(std::max(from.nodeCount, 0));
    if (count == 0)
        return nullptr;
    int32_t* map = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * count, 4));
    for (uint32_t i = 0; i < count; ++i)
        map[i] = to != nullptr ? FindSkeletonNodeById(*to, from.nodeIds[i]) : -1;
    return map;
}

void Free(RuntimeBaseAllocator& allocator, void* pointer)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}
} // namespace

AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose, SkeletonPose* defaultPose, HumanConstant* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const math::xform& rootMotionBoneX,
                                     RuntimeBaseAllocator& allocator)
{
    AvatarConstant* constant = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
    constant->m_AvatarSkeleton = avatarSkeleton;
    constant->m_AvatarSkeletonPose = avatarSkeletonPose;
    constant->m_DefaultPose = defaultPose;
    constant->m_Human = human;
    constant->m_RootMotionSkeleton = rootMotionSkeleton;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    if (human != nullptr && !human->skeleton.IsNull())
    {
        int32_t* forward = MapNodes(*human->skeleton, avatarSkeleton, constant->m_HumanSkeletonIndexCount, allocator);
        constant->m_HumanSkeletonIndexArray = forward;
        const uint32_t reverseCount = avatarSkeleton != nullptr ? uint32_t(std::max(avatarSkeleton->nodeCount, 0)) : 0;
        if (reverseCount > 0)
        {
            int32_t* reverse = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * reverseCount, 4));
            std::fill(reverse, reverse + reverseCount, -1);
            for (uint32_t i = 0; i < constant->m_HumanSkeletonIndexCount; ++i)
                if (forward[i] != -1)
                    reverse[forward[i]] = int32_t(i);
            constant->m_HumanSkeletonReverseIndexCount = reverseCount;
            constant->m_HumanSkeletonReverseIndexArray = reverse;
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        constant->m_RootMotionSkeletonIndexArray = MapNodes(*rootMotionSkeleton, avatarSkeleton, constant->m_RootMotionSkeletonIndexCount, allocator);
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, RuntimeBaseAllocator& allocator)
{
    if (constant == nullptr)
        return;
    Free(allocator, constant->m_HumanSkeletonIndexArray.Get());
    Free(allocator, constant->m_HumanSkeletonReverseIndexArray.Get());
    Free(allocator, constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}
} // namespace ravidez
