// A controller that plays the state machines of another controller (its base) with some of the
// base's clips replaced. It answers the controller questions by asking its base, except for the
// clip list and the animation set, which carry the replacements. Changes of the base or of a clip
// clear what it derived and are passed on to its own users; the data is rebuilt on next use.
#pragma once
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/objects/MessageHandler.h"

struct AnimationSetBindings;

class AnimatorOverrideController : public RuntimeAnimatorController
{
    REDER_DECLARE_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    REDER_DECLARE_TRANSFER()
public:
    explicit AnimatorOverrideController(MemLabelId label);
    ~AnimatorOverrideController() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;

    const ControllerConstant* GetControllerConstant() override;
    const AnimationSetBindings* GetAnimationSetBindings() override;
    const AnimationClipList& GetAnimationClips() override;
    core::string StringFromID(uint32_t id) override;
    const dynamic_array<PPtr<Object>>* GetStateMachineBehaviours() override;
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() override;
    bool GetMultiThreadedStateMachine() override;
    const dynamic_array<AnimationClipOverride>* GetOverrideClips() override { return &m_Clips; }
    AnimationClipList GetAnimationClipsCopy() override;

    virtual void Rebuild();
    virtual void ClearRuntimeData();

    RuntimeAnimatorController* GetBase() const { return m_Controller.Resolve(); }
    void SetBase(RuntimeAnimatorController* base);
    dynamic_array<AnimationClipOverride>& GetClips() { return m_Clips; }
    // The base's clips, ascending by instance ID, each once.
    const AnimationClipList& GetSortedBaseClips();
    // Clears the derived data and tells the users, as the change messages do.
    void OnBaseOrClipChanged();
    // The replacement pairs changed (the base did not): users reload the clips.
    void OnClipsChanged();

private:
    void LinkBase();
    // Scripts that watch the controller hear of the change through its managed object.
    void InvalidateOverrideController();
    void OnChangeMessage(const MessageData&) { OnBaseOrClipChanged(); }

    PPtr<RuntimeAnimatorController> m_Controller;
    dynamic_array<AnimationClipOverride> m_Clips{kMemAnimation};
    ObjectLink m_BaseLink{this};
    AnimationClipList m_SortedBaseClips{kMemAnimation};
    AnimationClipList m_EffectiveClips{kMemAnimation};
    AnimationSetBindings* m_AnimationSet = nullptr;
    ravidez::memory::HeapAllocator m_Allocator;
};
