#include "engine/animation/components/RavidezAnimation.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimatedPropertyEvaluator.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorSkinning.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/StateMachineBehaviourMessages.h"
#include "engine/animation/runtime/Skeleton.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"

namespace
{
RavidezAnimation* s_RavidezAnimation = nullptr;
} // namespace

bool MapBonesToAvatarSkeleton(bool hasTransformHierarchy, const ravidez::AvatarConstant* avatar, const Object* avatarObject,
                              const uint32_t* hashes, int32_t count, int16_t* indices)
{
    if (hasTransformHierarchy || avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return false;
    if (count <= 0)
        return true;
    const ravidez::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t node = ravidez::FindSkeletonNodeById(skeleton, hashes[i]);
        indices[i] = int16_t(node);
        if (node < 0)
        {
            const core::string message = FormatString(
                "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in optimized mode, or if the "
                "Avatar is valid for the attached SkinnedMeshRenderer.",
                avatarObject != nullptr ? avatarObject->GetName() : "NULL");
            ErrorStringObject(message.c_str(), avatarObject != nullptr ? avatarObject->GetInstanceID() : 0);
            return false;
        }
    }
    return true;
}

bool RavidezAnimation::MapBonesToAvatar(Animator& animator, const uint32_t* hashes, int32_t count, int16_t* indices)
{
    return MapBonesToAvatarSkeleton(animator.GetHasTransformHierarchy(), animator.GetAvatarConstant(), animator.GetAvatar(), hashes, count, indices);
}

JobFence* RavidezAnimation::GetAnimatorJobFence(Animator& animator)
{
    return &animator.GetSkinningJobFence();
}

void RavidezAnimation::RegisterBinding(const TypeRecord* type, int32_t slot, const IAnimationBinding* binding)
{
    GetGenericAnimationBindingCache().RegisterCustomBinding(type, slot, binding);
}

IAnimatedPropertyEvaluator* RavidezAnimation::CreateAnimatedPropertyEvaluator(Object* clip, System::Object* target)
{
    const AnimationClip* animationClip = ObjectCast<AnimationClip>(clip);
    if (animationClip == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = REDER_NEW(AnimatedPropertyEvaluator, kMemAnimation)();
    evaluator->BindProperties(*animationClip, target);
    return evaluator;
}

void RavidezAnimation::DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator)
{
    REDER_DELETE(evaluator, kMemAnimation);
    evaluator = nullptr;
}

void CreateAnimationModule()
{
    if (!GetGlobalCallbacks().scriptCacheBuilt.IsRegistered(&CacheStateMachineBehaviourFlags))
        GetGlobalCallbacks().scriptCacheBuilt.RegisterCallback(&CacheStateMachineBehaviourFlags);
    if (s_RavidezAnimation != nullptr)
        return;
    s_RavidezAnimation = REDER_NEW(RavidezAnimation, kMemAnimation)();
    SetAnimationModuleInterface(s_RavidezAnimation);
    GetGenericAnimationBindingCache();
    InstallAnimatorSkinning();
}

void DestroyAnimationModule()
{
    GetGlobalCallbacks().scriptCacheBuilt.UnregisterCallback(&CacheStateMachineBehaviourFlags);
    if (s_RavidezAnimation == nullptr)
        return;
    UninstallAnimatorSkinning();
    DestroyGenericAnimationBindingCache();
    SetAnimationModuleInterface(nullptr);
    REDER_DELETE(s_RavidezAnimation, kMemAnimation);
    s_RavidezAnimation = nullptr;
}
