// What changes while one Animator's avatar animates, next to its immutable avatar constant: the
// per-update input, the memory kept between updates, the scratch poses of the evaluation steps
// and the evaluated output; and the result record every animation playable produces. Records are
// sized from their constants once and reused every frame; every destroy accepts null.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/HumanPose.h"
#include "engine/animation/runtime/RootMotionResult.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/animation/runtime/ValueArray.h"

namespace ravidez
{
struct AvatarInput
{
    float m_DeltaTime = 0.0f; // written by the Animator every update
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_FeetPivotActive = 1.0f;
    uint8_t m_StabilizeFeet = 0;          // foot goals follow the animation at a limited speed
    uint8_t m_PoseCopy = 0;               // the evaluation's first human pose stands for both
    uint8_t m_LinearVelocityBlending = 0; // the Animator's own setting
    uint8_t m_IKOnFeet = 0;               // the evaluation asked for foot IK
    int32_t m_IKCount = 0;                // IK steps the last evaluation asked for
};

struct alignas(16) AvatarMemory
{
    math::xform m_AvatarX = math::xformIdentity();
    math::xform m_LeftFootX = math::xformIdentity();
    math::xform m_RightFootX = math::xformIdentity();
    math::float4 m_Pivot{0.0f, 0.0f, 0.0f, 0.0f};
    float m_PivotWeight = 0.5f;
    uint8_t m_FirstEval = 1; // until an update with a time step
    uint8_t m_SkippedFrame = 0;
};

struct alignas(16) AvatarWorkspace
{
    SkeletonPose* m_BodySkeletonPoseWs = nullptr;
    SkeletonPose* m_BodySkeletonPoseWsA = nullptr;
    SkeletonPose* m_BodySkeletonPoseWsB = nullptr;
    math::xform m_AvatarX = math::xformIdentity();
    uint8_t m_ComputeHints = 0;           // the IK pass takes its hints from the pose first
    uint8_t m_IKPass = 0;
    uint8_t m_PosePending = 0;            // the solved pose still goes into the bones
};

struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    ValueArrayMask* m_DynamicValuesMask = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    SkeletonMatrixPose* m_SkeletonMatrixOutput = nullptr;
    RootMotionResult* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBaseOutput = nullptr;
    HumanPose* m_HumanPoseOutput = nullptr;
    HumanPose* m_HumanPoseAdditiveOutput = nullptr;
};

// What one animation playable produced.
struct AnimationNodeResult
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValuesMask = nullptr;
    RootMotionResult* m_Motion = nullptr;
    uint8_t m_MotionValid = 0;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_HumanPoseB = nullptr;
    uint8_t m_HumanPoseValid = 0;
};

// A node result with one human pose only.
constexpr uint32_t kNodeResultSingleHumanPose = 1;

// The avatar has a human whose skeleton has nodes.
bool HasHumanNodes(const AvatarConstant& avatar);

AvatarInput* CreateAvatarInput(const AvatarConstant& avatar, RuntimeBaseAllocator& allocator);
void DestroyAvatarInput(AvatarInput* input, RuntimeBaseAllocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& avatar, RuntimeBaseAllocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, RuntimeBaseAllocator& allocator);
// Three scratch poses of the human skeleton, when the avatar has a human with nodes and a skeleton.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, RuntimeBaseAllocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, RuntimeBaseAllocator& allocator);
// The skeleton poses and human poses; values, mask and motion wait for FillAvatarOutputValues.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool withoutHumanPoses, RuntimeBaseAllocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, RuntimeBaseAllocator& allocator);
void FillAvatarOutputValues(AvatarOutput& output, const ValueArrayConstant& constant, RuntimeBaseAllocator& allocator);
void ReleaseAvatarOutputValues(AvatarOutput& output, RuntimeBaseAllocator& allocator);

AnimationNodeResult* CreateAnimationNodeResult(const ValueArrayConstant& constant, bool withHuman, uint32_t flags, RuntimeBaseAllocator& allocator);
void DestroyAnimationNodeResult(AnimationNodeResult* result, RuntimeBaseAllocator& allocator);
void ResetNodeMotion(AnimationNodeResult& result);
void ResetNodeHumanPoses(AnimationNodeResult& result);
void CopyNodeMotion(const AnimationNodeResult& source, AnimationNodeResult& destination, bool humanoid, const HumanPoseMask& mask);
void CopyNodeHumanPoses(const AnimationNodeResult& source, AnimationNodeResult& destination, const HumanPoseMask& mask);
void CopyNodeResult(const AnimationNodeResult& source, AnimationNodeResult& destination, bool withHuman, const HumanPoseMask& mask);

// The first-frame flag stays set until an update with a non-zero time step.
void UpdateAvatarFirstFrameFlag(AvatarMemory& memory, float deltaTime);
// count zeroed ints behind the holder's pointer (alignment 4).
void CreateIntArray(uint32_t& count, OffsetPtr<int32_t>& array, uint32_t newCount, RuntimeBaseAllocator& allocator);
} // namespace ravidez
