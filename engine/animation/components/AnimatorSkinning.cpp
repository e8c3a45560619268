#include "engine/animation/components/AnimatorSkinning.h"

#include <cstdint>
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/Transform.h"

namespace
{
AnimatorSkinning s_Skinning;

// The constant as bound: jobs read it, they never build it.
const ravidez::Skeleton* SkeletonOf(void* animator)
{
    const ravidez::AvatarConstant* avatar = animator != nullptr ? static_cast<const Animator*>(animator)->GetAvatarConstant() : nullptr;
    const ravidez::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    return skeleton != nullptr && skeleton->nodeCount > 0 ? skeleton : nullptr;
}

Matrix4x4f MatrixOf(const math::xform& x)
{
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    return matrix;
}

void ForwardAnimatorEvent(void* renderer, Object*, int32_t eventKind)
{
    static_cast<SkinnedMeshRenderer*>(renderer)->OnAnimatorEvent(eventKind);
}
} // namespace

void* AnimatorSkinning::FindAnimator(GameObject& gameObject, GameObject*& animatorObject)
{
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr; transform = transform->GetParent())
        if (Animator* animator = transform->GetGameObject().QueryComponent<Animator>())
        {
            animatorObject = &transform->GetGameObject();
            return animator;
        }
    animatorObject = nullptr;
    return nullptr;
}

bool AnimatorSkinning::GetSkeletonIndex(void* animator, uint32_t hash, uint16_t& index)
{
    const ravidez::Skeleton* skeleton = SkeletonOf(animator);
    const int32_t node = skeleton != nullptr ? ravidez::FindSkeletonNodeById(*skeleton, hash) : -1;
    if (node < 0)
        return false;
    index = uint16_t(node);
    return true;
}

// Through the module's bone map, which reports a bone the avatar does not have.
bool AnimatorSkinning::GetSkeletonIndices(void* animator, const uint32_t* hashes, int count, uint16_t* out)
{
    if (animator == nullptr)
        return false;
    Animator& a = *static_cast<Animator*>(animator);
    return MapBonesToAvatarSkeleton(a.GetHasTransformHierarchy(), a.GetAvatarConstant(), a.GetAvatar(), hashes, count, reinterpret_cast<int16_t*>(out));
}

void AnimatorSkinning::SetAnimatorFence(void* animator, const JobFence& fence)
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animator != nullptr && animation != nullptr)
        *animation->GetAnimatorJobFence(*static_cast<Animator*>(animator)) = fence;
}

void AnimatorSkinning::AnimatorSkinningJob(const SkinMatricesRequest& request)
{
    if ((reinterpret_cast<uintptr_t>(request.out) & 15) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    const Animator* animator = static_cast<const Animator*>(request.animator);
    const ravidez::Skeleton* skeleton = SkeletonOf(request.animator);
    const ravidez::AvatarConstant* avatar = skeleton != nullptr ? animator->GetAvatarConstant() : nullptr;
    const ravidez::SkeletonPose* defaults = avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
    Transform* root = animator != nullptr ? animator->GetGameObject().GetTransform() : nullptr;
    if (defaults == nullptr || root == nullptr || defaults->count < skeleton->nodeCount)
    {
        ErrorString("no animated pose. thread failure.");
        for (int i = 0; i < request.count; ++i)
            request.out[i] = Matrix4x4f::identity;
        return;
    }
    ravidez::memory::HeapAllocator allocator(kMemTempJobAlloc);
    ravidez::SkeletonPose& local = *ravidez::CreateSkeletonPose(*skeleton, allocator);
    ravidez::SkeletonPose& global = *ravidez::CreateSkeletonPose(*skeleton, allocator);
    ravidez::CopySkeletonPose(*defaults, local);
    const Vector3f position = root->GetPosition();
    const Quaternionf rotation = root->GetRotation();
    local.x[0].t = {position.x, position.y, position.z, 0.0f};
    local.x[0].q = {rotation.x, rotation.y, rotation.z, rotation.w};
    ravidez::SkeletonPoseLocalToGlobal(*skeleton, local, global);
    // The renderer's own node without its scale: the matrices are relative to it.
    math::xform own = global.x[request.ownIndex < uint32_t(global.count) ? request.ownIndex : 0];
    own.s = math::kUnitScale4;
    Matrix4x4f relative;
    Matrix4x4f::InvertAffine(MatrixOf(own), relative);
    for (int i = 0; i < request.count; ++i)
    {
        const uint16_t node = request.boneIndices != nullptr ? request.boneIndices[i] : 0;
        const Matrix4x4f bone = node < uint32_t(global.count) ? MatrixOf(global.x[node]) : Matrix4x4f::identity;
        if (request.outputKind == 1)
            request.out[i] = bone;
        else
            request.out[i] = request.bindPoses != nullptr ? relative * bone * request.bindPoses[i] : relative * bone;
    }
    ravidez::DestroySkeletonPose(&global, allocator);
    ravidez::DestroySkeletonPose(&local, allocator);
}

void AnimatorSkinning::RegisterEvents(void* animator, SkinnedMeshRenderer& renderer)
{
    if (animator != nullptr && !HasObjectEvent(static_cast<Animator*>(animator), &ForwardAnimatorEvent, &renderer))
        AddObjectEvent(static_cast<Animator*>(animator), &ForwardAnimatorEvent, &renderer);
}

void AnimatorSkinning::UnregisterEvents(void* animator, SkinnedMeshRenderer& renderer)
{
    if (animator != nullptr)
        RemoveObjectEvent(static_cast<Animator*>(animator), &ForwardAnimatorEvent, &renderer);
}

void InstallAnimatorSkinning()
{
    SetSkinnedMeshAnimation(&s_Skinning);
}

void UninstallAnimatorSkinning()
{
    SetSkinnedMeshAnimation(nullptr);
}
