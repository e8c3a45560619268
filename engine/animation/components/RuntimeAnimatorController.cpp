#include "engine/animation/components/RuntimeAnimatorController.h"

#include <algorithm>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimatorControllerGraph.h"
#include "engine/objects/ObjectRegistry.h"

MessageId kDidModifyAnimatorController("OnDidModifyAnimatorController", 0);
MessageId kDidModifyOverrideClip("OnDidModifyOverrideClip", 0);

REDER_IMPLEMENT_CLASS(RuntimeAnimatorController, "RuntimeAnimatorController", "", 93, kTypeAbstract)

InstanceID AnimationClipOverride::GetEffectiveClipID() const
{
    return m_OverrideClip.Resolve() != nullptr ? GetOverrideClipID() : m_OriginalClip.GetInstanceID();
}

void RuntimeAnimatorController::AddUser(Object& user)
{
    if (std::find(m_Users.begin(), m_Users.end(), user.GetInstanceID()) == m_Users.end())
        m_Users.push_back(user.GetInstanceID());
}

void RuntimeAnimatorController::RemoveUser(Object& user)
{
    auto it = std::find(m_Users.begin(), m_Users.end(), user.GetInstanceID());
    if (it != m_Users.end())
        m_Users.erase(it);
}

void RuntimeAnimatorController::UnlinkClips()
{
    // Found without loading, as the animator does: a controller destroyed under the object lock
    // must not load a clip (the persistent manager's locks come before that lock).
    for (InstanceID id : m_LinkedClips)
        if (AnimationClip* clip = ObjectCast<AnimationClip>(FindRegisteredObject(id)))
            clip->RemoveObjectUser(*this);
    m_LinkedClips.clear();
}

IAnimatorSourcePlayable* RuntimeAnimatorController::CreateSourcePlayable(Animator& animator)
{
    return CreateControllerSource(animator, *this);
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    UnlinkClips();
    for (const PPtr<AnimationClip>& reference : GetAnimationClipsCopy())
        if (AnimationClip* clip = reference.Resolve())
        {
            clip->AddObjectUser(*this);
            if (std::find(m_LinkedClips.begin(), m_LinkedClips.end(), clip->GetInstanceID()) == m_LinkedClips.end())
                m_LinkedClips.push_back(clip->GetInstanceID());
        }
}

void RuntimeAnimatorController::MainThreadCleanup()
{
    NotifyControllerUsers(kDidModifyAnimatorController);
    UnlinkClips();
    m_Users.clear();
    m_Subscribers.TearDown();
}
