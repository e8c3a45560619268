// The legacy animation component: plays a list of legacy clips on its GameObject and the objects
// below it, one AnimationState per clip, with play, cross-fade, queued cross-fade and stop. The
// legacy animation manager keeps the components that update in its two lists, one for the
// physics-timed loop step and one for the frame step; components that cull by renderers and see
// none of them visible stay out of both.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/animation/components/AnimationState.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"

class AnimationClip;
class Renderer;
class Transform;
namespace System
{
class Object;
}

enum AnimationPlayMode : int32_t
{
    kStopSameLayer = 0,
    kQueuePlay = 1,
    kStopAll = 4,
};

struct QueuedAnimation
{
    int32_t mode;
    float fadeLength;
    AnimationState* state;
};

class Animation : public Behaviour
{
    REDER_DECLARE_CLASS(Animation, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int kMaxActiveStates = 32;

    explicit Animation(MemLabelId label);
    ~Animation() override;

    static void RegisterRenames();

    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    void CleanupBeforeDestroy() override;
    void Deactivate(DeactivateMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Stop();
    bool IsPlaying() const;
    bool Play(const core::string& name, int32_t mode);
    void CrossFade(const core::string& name, float fadeLength, int32_t mode);
    AnimationState* CrossFadeQueued(const core::string& name, float fadeLength, int32_t queue, int32_t mode);
    bool PlayDefaultAnimation(int32_t mode);
    void CrossFadeState(AnimationState& state, float fadeLength, int32_t mode, bool purgeQueue);
    void PlayState(AnimationState& state, int32_t mode);
    AnimationState* QueueCrossFade(AnimationState& state, int32_t queue, int32_t mode, float fadeLength);
    AnimationState* GetState(const core::string& name);
    // Null, with the caller raising "Animation State out of bounds!", outside [0, count).
    AnimationState* GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    AnimationClip* GetClip() const { return m_Animation.Resolve(); }
    void SetClip(AnimationClip* clip) { m_Animation = PPtr<AnimationClip>(clip); }
    void AddClip(AnimationClip& clip);
    void SyncLayer(int32_t layer);
    void SyncLayerEachUpdate(int32_t layer);

    void EnsureStates();
    // One advance of every state, the queue and the sampling, at the global time.
    void UpdateAnimation(double globalTime);
    // Binds the curves of every state's clip below the component's transform.
    void RebuildBindings();
    void Sample();

    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool on) { m_PlayAutomatically = on; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool on);
    int32_t GetCullingType() const { return m_CullingType; }
    void SetCullingType(int32_t type);
    bool IsVisible() const { return m_Visible; }
    const dynamic_array<BoundProperty>& GetBoundCurves() const { return m_BoundCurves; }
    bool IsInManagerList() const { return m_ManagerNode.next != nullptr; }

    // The manager's intrusive list node.
    struct ListNode
    {
        ListNode* previous = nullptr;
        ListNode* next = nullptr;
        Animation* owner = nullptr;
    };

private:
    void DestroyStates();
    AnimationState* FindState(const core::string& name);
    AnimationState* CloneQueuedState(AnimationState& state);
    bool UpdateQueuedAnimations();
    void RemainingTimes(int32_t layer, float& allRemaining, float& layerRemaining) const;
    void LogStateNotFound(const core::string& name) const;
    void ClearBoundCurves();
    void RebuildCullingRenderers();
    void ClearCullingRenderers();
    void RecomputeVisibility();
    void SetVisible(bool visible);
    static void OnRendererEvent(void* userData, Object* object, int32_t eventKind);
    bool BuildActiveStates();
    void BlendPass(AnimationState* const* states, int32_t count, bool fastPath);
    void AdditivePass();
    uint64_t PhysicsChangeSystems() const;

    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = true;
    int32_t m_CullingType = 0;
    dynamic_array<Transform*> m_AffectedTransforms{kMemAnimation};
    dynamic_array<Renderer*> m_CullingRenderers{kMemAnimation};
    dynamic_array<BoundProperty> m_BoundCurves{kMemAnimation};
    dynamic_array<AnimationState*> m_AnimationStates{kMemAnimation};
    AnimationState* m_ActiveAnimationStates[kMaxActiveStates] = {};
    int32_t m_ActiveAnimationStateCount = 0;
    int32_t m_DirtyMask = 0;
    ListNode m_ManagerNode;
    dynamic_array<int32_t> m_SyncedLayers{kMemAnimation};
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};
    dynamic_array<PPtr<Object>> m_OwnedObjects{kMemAnimation};
    std::vector<QueuedAnimation> m_Queue;
};

// The module's two lists and their loop steps ("FixedUpdate/LegacyFixedAnimationUpdate" and
// "PreLateUpdate/LegacyAnimationUpdate").
class LegacyAnimationManager
{
public:
    void Append(Animation::ListNode& node, bool physics);
    static void Remove(Animation::ListNode& node);
    // One pass over the list: each component goes back into its list before it updates, so one
    // that leaves during the pass is skipped and one that joins waits for the next.
    void Update(bool physics, double globalTime);
    bool IsListed(const Animation::ListNode& node, bool physics) const;

private:
    Animation::ListNode m_Frame;
    Animation::ListNode m_Physics;
};

LegacyAnimationManager* GetLegacyAnimationManager();
// Start-up of the legacy animation module: the clip hook, the manager, the loop steps, the state
// provider and the field renames; shut-down undoes them.
void InitializeLegacyAnimationModule();
void CleanupLegacyAnimationModule();

// The scripting wrapper of a state: made by the bindings on first request (an event the state
// fires names it), let go of when the state goes away; installed by the bindings.
typedef System::Object* (*AnimationStateWrapperMake)(AnimationState& state);
typedef void (*AnimationStateWrapperRelease)(AnimationState& state);
void SetAnimationStateWrappers(AnimationStateWrapperMake make, AnimationStateWrapperRelease release);
// Null while no bindings are installed.
System::Object* GetAnimationStateWrapper(AnimationState& state);
void ReleaseAnimationStateWrapper(AnimationState& state);
