#include "engine/animation/components/RuntimeAnimatorController.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimatorControllerGraph.h"

MessageId kDidModifyAnimatorController("OnDidModifyAnimatorController", 0);
MessageId kDidModifyOverrideClip("OnDidModifyOverrideClip", 0);

REDER_IMPLEMENT_CLASS(RuntimeAnimatorController, "RuntimeAnimatorController", "", 93, kTypeAbstract)

InstanceID AnimationClipOverride::GetEffectiveClipID() const
{
    return m_OverrideClip.Resolve() != nullptr ? GetOverrideClipID() : m_OriginalClip.GetInstanceID();
}

IAnimatorSourcePlayable* RuntimeAnimatorController::CreateSourcePlayable(Animator& animator)
{
    return CreateControllerSource(animator, *this);
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    const AnimationClipList clips = GetAnimationClipsCopy();
    m_ClipLinks.Clear();
    m_ClipLinks.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Resolve())
            clip->AddObjectUser(m_ClipLinks);
}

void RuntimeAnimatorController::MainThreadCleanup()
{
    NotifyControllerUsers(kDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
    m_Subscribers.TearDown();
}
