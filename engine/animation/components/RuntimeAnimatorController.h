// The base of controller assets that Animators play: it keeps the objects that use it (told
// "OnDidModifyAnimatorController" when it changes or goes away), its links into the user lists
// of the clips it plays, and a subscriber registry like a clip's.
#pragma once
#include <cstdint>
#include "engine/animation/clips/Motion.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"

class AnimationClip;

// A clip of the base controller and the clip an override controller plays instead; a null or
// destroyed replacement means none.
struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    InstanceID GetOverrideClipID() const { return m_OverrideClip.GetInstanceID(); }
    // The replacement while it is set; one that is gone counts as unset, so the original plays.
    InstanceID GetEffectiveClipID() const;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

extern MessageId kDidModifyAnimatorController;
// Only the clips an override controller plays changed: its users reload them and keep their state.
extern MessageId kDidModifyOverrideClip;

class Animator;
class IAnimatorSourcePlayable;
struct AnimationSetBindings;
struct ControllerConstant;
struct StateMachineBehaviourVectorDescription;
typedef dynamic_array<PPtr<AnimationClip>> AnimationClipList;

class RuntimeAnimatorController : public NamedObject
{
    REDER_DECLARE_CLASS(RuntimeAnimatorController, NamedObject)
public:
    explicit RuntimeAnimatorController(MemLabelId label) : NamedObject(label) {}

    // The compiled state machines; null without them.
    virtual const ControllerConstant* GetControllerConstant() { return nullptr; }
    // The run-time data of the clips; null when none is built.
    virtual const AnimationSetBindings* GetAnimationSetBindings() { return nullptr; }
    virtual const AnimationClipList& GetAnimationClips() = 0;
    virtual core::string StringFromID(uint32_t) { return core::string(); }
    virtual const dynamic_array<PPtr<Object>>* GetStateMachineBehaviours() { return nullptr; }
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() { return nullptr; }
    virtual bool GetMultiThreadedStateMachine() { return false; }
    virtual const dynamic_array<AnimationClipOverride>* GetOverrideClips() { return nullptr; }
    // Unlinks every clip, then links to each clip of GetAnimationClipsCopy that resolves.
    virtual void RegisterClipDependencies();
    virtual AnimationClipList GetAnimationClipsCopy() { return GetAnimationClips(); }
    // The playable an Animator runs these state machines in: a graph of its own holding the
    // controller playable.
    virtual IAnimatorSourcePlayable* CreateSourcePlayable(Animator& animator);

    // The user's link moves into the user list; the user leaves by detaching it.
    void AddUser(ObjectLink& link) { m_Users.Add(link); }
    size_t GetUserCount() const { return size_t(m_Users.GetCount()); }
    void NotifyControllerUsers(const MessageId& message) { m_Users.SendMessage(message); }
    ChangeListenerList& GetChangeListeners() { return m_Subscribers; }
    const ObjectLinkList& GetClipLinks() const { return m_ClipLinks; }

protected:
    // Users hear the change, the clip and user links go and the subscribers are torn down.
    void MainThreadCleanup();

private:
    ObjectLinkList m_Users{this};
    ObjectLinkList m_ClipLinks{this};
    ChangeListenerList m_Subscribers;
};
