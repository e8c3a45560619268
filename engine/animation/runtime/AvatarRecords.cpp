#include "engine/animation/runtime/AvatarRecords.h"

#include <cstring>
#include <new>

namespace ravidez
{
namespace
{
template<class Record>
Record* NewRecord(RuntimeBaseAllocator& allocator, uint64_t alignment)
{
    return new (allocator.Allocate(sizeof(Record), alignment)) Record();
}

void FreeRecord(RuntimeBaseAllocator& allocator, void* record)
{
    if (record != nullptr)
        allocator.Deallocate(record);
}

HumanPose* NewHumanPose(RuntimeBaseAllocator& allocator)
{
    return NewRecord<HumanPose>(allocator, 16);
}

RootMotionResult* NewMotionOutput(RuntimeBaseAllocator& allocator)
{
    return NewRecord<RootMotionResult>(allocator, 16);
}

const Skeleton* AvatarSkeletonWithNodes(const AvatarConstant& avatar)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    return skeleton != nullptr && skeleton->nodeCount > 0 ? skeleton : nullptr;
}
} // namespace

bool HasHumanNodes(const AvatarConstant& avatar)
{
    const HumanConstant* human = avatar.m_Human.Get();
    return human != nullptr && !human->skeleton.IsNull() && human->skeleton->nodeCount > 0;
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, RuntimeBaseAllocator& allocator)
{
    return NewRecord<AvatarInput>(allocator, 4);
}

void DestroyAvatarInput(AvatarInput* input, RuntimeBaseAllocator& allocator)
{
    FreeRecord(allocator, input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, RuntimeBaseAllocator& allocator)
{
    return NewRecord<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, RuntimeBaseAllocator& allocator)
{
    FreeRecord(allocator, memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, RuntimeBaseAllocator& allocator)
{
    AvatarWorkspace* workspace = NewRecord<AvatarWorkspace>(allocator, 16);
    if (HasHumanNodes(avatar) && !avatar.m_AvatarSkeleton.IsNull())
    {
        const Skeleton& body = *avatar.m_Human->skeleton;
        workspace->m_BodySkeletonPoseWs = CreateSkeletonPose(body, allocator);
        workspace->m_BodySkeletonPoseWsA = CreateSkeletonPose(body, allocator);
        workspace->m_BodySkeletonPoseWsB = CreateSkeletonPose(body, allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, RuntimeBaseAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWs, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWsA, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWsB, allocator);
    FreeRecord(allocator, workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool withoutHumanPoses, RuntimeBaseAllocator& allocator)
{
    AvatarOutput* output = NewRecord<AvatarOutput>(allocator, 8);
    const bool human = !avatar.m_Human.IsNull();
    if (const Skeleton* skeleton = AvatarSkeletonWithNodes(avatar))
    {
        if (!withoutHumanPoses)
        {
            output->m_SkeletonPoseOutput = CreateSkeletonPose(*skeleton, allocator);
            output->m_SkeletonMatrixOutput = CreateSkeletonMatrixPose(*skeleton, allocator);
        }
        else if (human)
            output->m_SkeletonPoseOutput = CreateSkeletonPose(*skeleton, allocator);
    }
    if (human)
    {
        output->m_HumanPoseBaseOutput = NewHumanPose(allocator);
        output->m_HumanPoseOutput = NewHumanPose(allocator);
        output->m_HumanPoseAdditiveOutput = NewHumanPose(allocator);
    }
    return output;
}

void FillAvatarOutputValues(AvatarOutput& output, const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator)
{
    output.m_MotionOutput = NewMotionOutput(allocator);
    output.m_DynamicValues = CreateValueArray(constant, allocator);
    output.m_DynamicValuesMask = CreateValueArrayMask(constant, allocator);
}

void ReleaseAvatarOutputValues(AvatarOutput& output, RuntimeBaseAllocator& allocator)
{
    FreeRecord(allocator, output.m_MotionOutput);
    DestroyValueArray(output.m_DynamicValues, allocator);
    DestroyValueArrayMask(output.m_DynamicValuesMask, allocator);
    output.m_MotionOutput = nullptr;
    output.m_DynamicValues = nullptr;
    output.m_DynamicValuesMask = nullptr;
}

void DestroyAvatarOutput(AvatarOutput* output, RuntimeBaseAllocator& allocator)
{
    if (output == nullptr)
        return;
    ReleaseAvatarOutputValues(*output, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    DestroySkeletonMatrixPose(output->m_SkeletonMatrixOutput, allocator);
    FreeRecord(allocator, output->m_HumanPoseBaseOutput);
    FreeRecord(allocator, output->m_HumanPoseOutput);
    FreeRecord(allocator, output->m_HumanPoseAdditiveOutput);
    FreeRecord(allocator, output);
}

AnimationNodeResult* CreateAnimationNodeResult(const ValueArrayConstant& constant, bool withHuman, uint32_t flags, RuntimeBaseAllocator& allocator)
{
    AnimationNodeResult* result = NewRecord<AnimationNodeResult>(allocator, 8);
    result->m_Values = CreateValueArray(constant, allocator);
    result->m_ValuesMask = CreateValueArrayMask(constant, allocator);
    result->m_Motion = NewMotionOutput(allocator);
    if (withHuman)
    {
        result->m_HumanPose = NewHumanPose(allocator);
        if ((flags & kNodeResultSingleHumanPose) == 0)
            result->m_HumanPoseB = NewHumanPose(allocator);
    }
    return result;
}

void DestroyAnimationNodeResult(AnimationNodeResult* result, RuntimeBaseAllocator& allocator)
{
    if (result == nullptr)
        return;
    DestroyValueArray(result->m_Values, allocator);
    DestroyValueArrayMask(result->m_ValuesMask, allocator);
    FreeRecord(allocator, result->m_Motion);
    FreeRecord(allocator, result->m_HumanPose);
    FreeRecord(allocator, result->m_HumanPoseB);
    FreeRecord(allocator, result);
}

void ResetNodeMotion(AnimationNodeResult& result)
{
    if (result.m_Motion != nullptr)
        ResetRootMotionResult(*result.m_Motion);
    result.m_MotionValid = 0;
}

void ResetNodeHumanPoses(AnimationNodeResult& result)
{
    if (result.m_HumanPose != nullptr)
        ResetHumanPose(*result.m_HumanPose);
    if (result.m_HumanPoseB != nullptr)
        ResetHumanPose(*result.m_HumanPoseB);
    result.m_HumanPoseValid = 0;
}

void CopyNodeMotion(const AnimationNodeResult& source, AnimationNodeResult& destination, bool humanoid, const HumanPoseMask& mask)
{
    if (source.m_Motion != nullptr && destination.m_Motion != nullptr)
        CopyRootMotionResult(*destination.m_Motion, *source.m_Motion, humanoid, mask);
}

void CopyNodeHumanPoses(const AnimationNodeResult& source, AnimationNodeResult& destination, const HumanPoseMask& mask)
{
    if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
        CopyHumanPoseMasked(*destination.m_HumanPose, *source.m_HumanPose, mask);
    if (source.m_HumanPoseB != nullptr && destination.m_HumanPoseB != nullptr)
        CopyHumanPoseMasked(*destination.m_HumanPoseB, *source.m_HumanPoseB, mask);
}

void CopyNodeResult(const AnimationNodeResult& source, AnimationNodeResult& destination, bool withHuman, const HumanPoseMask& mask)
{
    ValueArrayCopy(*source.m_Values, *destination.m_Values);
    CopyValueArrayMask(*source.m_ValuesMask, *destination.m_ValuesMask);
    CopyNodeMotion(source, destination, withHuman, mask);
    if (withHuman)
        CopyNodeHumanPoses(source, destination, mask);
}

void UpdateAvatarFirstFrameFlag(AvatarMemory& memory, float deltaTime)
{
    memory.m_FirstEval = (memory.m_FirstEval != 0 && deltaTime == 0.0f) ? 1 : 0;
}

void CreateIntArray(uint32_t& count, OffsetPtr<int32_t>& array, uint32_t newCount, RuntimeBaseAllocator& allocator)
{
    count = newCount;
    array = newCount != 0 ? allocator.ConstructArray<int32_t>(newCount, 4) : nullptr;
    if (int32_t* values = array.Get())
        std::memset(values, 0, sizeof(int32_t) * newCount);
}
} // namespace ravidez
