// The component that animates its GameObject and the Transforms below it through the playables
// that target it: its own controller playable (made for its controller asset) and any output a
// script or timeline points at it. It keeps the bound outputs, answers parameter sets and queries
// through its controller playables, and is advanced and evaluated in two batched passes per
// director stage (AnimatorPasses), culled by the visibility of the renderers below it.
//
// The Animator reaches the playables that target it through the small interfaces below: the
// animation output implements the output and source sides, the controller playable the
// controller side; tests implement them as doubles.
#pragma once
#include <cstdint>
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/components/AnimatorHandleStore.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/AvatarRecords.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ObjectLinks.h"
#include "engine/objects/PPtr.h"

struct AnimationSetBindings;
struct AnimatorEvaluation;
struct BoundAnimationSet;
struct DefaultValueSet;
struct SkeletonBinding;
struct ValueArray;

class AnimationPlayable;
class AnimationClip;
class RuntimeAnimatorController;
class Animator;
class Renderer;
class Transform;

enum AnimatorCullingMode : int32_t
{
    kCullingOff = 0,
    kCullingPose = 1,
    kCullingAll = 2,
};

enum AnimatorUpdateMode : int32_t
{
    kUpdateScaled = 0,
    kUpdateWithPhysics = 1,
    kUpdateUnscaled = 2,
};

// The player-loop stages of an Animator's prepare pass; its evaluation pass runs at the next one.
constexpr uint32_t kAnimatorPhysicsStage = 0;
constexpr uint32_t kAnimatorLateStage = 3;

// Parameter statuses, combined by OR over the controller playables.
enum AnimatorParameterStatus : int32_t
{
    kParameterNoBoundOutput = 64,
    kParameterNoControllerPlayable = 0,
    kParameterDone = 1,
    kParameterTypeMismatch = 2,
    kParameterNotFound = 4,
    kParameterInvalidPlayable = 8,
    kParameterDrivenByCurve = 16,
};

// What the Animator asks of a controller playable.
class IAnimatorControllerPlayable
{
public:
    virtual bool IsValid() const = 0;
    virtual int32_t GetLayerCount() const = 0;
    // An invalid layer is reported by the playable and answers 1 for layer 0, else 0.
    virtual float GetLayerWeight(int32_t layer) = 0;
    // which: 0 current, 1 next (only in a transition), 2 exit, 3 interrupted.
    virtual bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) = 0;
    // Bool and trigger parameters accept bool sets; answers a status.
    virtual int32_t SetBool(int32_t id, bool value) = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void ClearReversePlayback() = 0;
    virtual void CrossFade(int32_t layer, int32_t stateHash, float timeOffset, float duration, float transitionTime) = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    // Advances the state machines by the delta time.
    virtual void Prepare(float deltaTime) = 0;
    virtual void AdvanceFirstEval() = 0;
    // The messages (bit masks) the last Prepare left for a layer's source, interrupted and
    // destination states, and whether the layer's transition completed.
    virtual void GetStateMessages(int32_t layer, uint32_t& source, uint32_t& interrupted, uint32_t& destination, bool& completed) const = 0;
    // Delivers the masked messages to the behaviours of the state described by info; true when
    // a behaviour received one.
    virtual bool SendStateMessages(Animator& animator, const AnimatorStateInfo& info, int32_t layer, uint32_t messages) = 0;
    // Delivers the sub-state machine messages the last Prepare left; true when a behaviour
    // received one.
    virtual bool SendQueuedStateMachineMessages(Animator&) { return false; }
    // The controller's clip list changed: its states play the new clips from the next frame on.
    virtual void RebindStateClips() {}
    // The layer runs an IK pass, in which OnAnimatorIK and OnStateIK are sent and the IK solved.
    virtual bool IsLayerIKPass(int32_t) const { return false; }
    // The state machine the layer runs (a synchronised layer shares its source layer's); -1 for
    // an invalid layer.
    virtual int32_t GetLayerStateMachine(int32_t layer) const { return layer; }
    // The instance IDs of its state machine behaviours; null without them.
    virtual const dynamic_array<int32_t>* GetStateMachineBehaviourInstances() const { return nullptr; }
    // Kept while the bindings are gone: the state is held as an image, and comes back from it
    // when the Animator binds again.
    virtual void SnapshotMemory() {}
    virtual void RestoreSnapshot() {}
    virtual RuntimeAnimatorController* GetController() const { return nullptr; }
    virtual void RebuildController() {}

protected:
    ~IAnimatorControllerPlayable() = default;
};

// What the Animator asks of the source playable of an output.
class IAnimatorSourcePlayable
{
public:
    virtual void AppendControllerPlayables(dynamic_array<IAnimatorControllerPlayable*>& list) = 0;
    // The clips the source plays, bound when the Animator's controller brings no animation set.
    virtual void CollectClips(dynamic_array<AnimationClip*>&) {}
    // The source plays a clip the Animator's bindings do not hold: they are rebuilt.
    virtual bool NeedsNewBindings(const Animator&) const { return false; }
    // The clips whose events the frame played, with their windows and weights.
    virtual void CollectEventClips(dynamic_array<AnimationEventClip>&, float) {}
    // The Animator's bindings are gone: the tree frees the memory it built for them.
    virtual void ReleaseBindingMemory() {}
    // The root motion and root values of the frame (before the Animator applies root motion).
    virtual void EvaluateRootMotion(Animator&, float) {}
    // The pose of the frame, written into the animated values of the Animator.
    virtual void Evaluate(Animator& animator, float weight) = 0;
    virtual void SetCulled(bool culled) = 0;
    // The Animator drops the playable its controller made; sources owned elsewhere stay.
    virtual void Release() {}
    // The stage its graph runs the Animator's passes at (sources in graphs of their own).
    virtual void SetUpdateStage(uint32_t) {}
    // Its graph plays or stops (sources in graphs of their own).
    virtual void SetGraphPlaying(bool) {}

protected:
    ~IAnimatorSourcePlayable() = default;
};

// An output whose target is an Animator.
class IAnimatorOutput
{
public:
    virtual IAnimatorSourcePlayable* GetSourcePlayable() const = 0;
    virtual float GetWeight() const = 0;
    virtual Animator* GetTarget() const = 0;
    // The target is being destroyed: the output drops it.
    virtual void TargetDestroyed(Animator& animator) = 0;

protected:
    ~IAnimatorOutput() = default;
};

// An output feeding one Animator from one source at a fixed weight: the Animator's own output
// for its controller playable.
class AnimatorFixedOutput final : public IAnimatorOutput
{
public:
    AnimatorFixedOutput(Animator& target, IAnimatorSourcePlayable& source, float weight) : m_Target(&target), m_Source(&source), m_Weight(weight) {}
    IAnimatorSourcePlayable* GetSourcePlayable() const override { return m_Source; }
    float GetWeight() const override { return m_Weight; }
    Animator* GetTarget() const override { return m_Target; }
    void TargetDestroyed(Animator& animator) override;

private:
    Animator* m_Target;
    IAnimatorSourcePlayable* m_Source;
    float m_Weight;
};

struct AnimatorBoundOutput
{
    IAnimatorOutput* output;
    IAnimatorSourcePlayable* source;
};

class Animator : public Behaviour
{
    REDER_DECLARE_CLASS(Animator, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    enum Guard : uint32_t
    {
        kGuardRootMotion = 0x2,
        kGuardIK = 0x4,
        kGuardEvents = 0x8,
        kGuardFinishing = 0x10,
        kGuardRebindAll = 0x40,
    };

    explicit Animator(MemLabelId label);
    ~Animator() override;

    // The handlers of the controller's and the clips' change messages.
    static void InitializeClass();
    static void CleanupClass();
    // Every live Animator rebinds and sets up its culling again; installed on the scripting
    // assemblies' load.
    static void RebindAll();

    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- outputs
    void AddBoundOutput(IAnimatorOutput& output);
    void RemoveBoundOutput(IAnimatorOutput& output);
    const dynamic_array<AnimatorBoundOutput>& GetBoundOutputs() const { return m_BoundOutputs; }
    // The behaviour instances of the own controller playable; null unless the GameObject is
    // active, a controller is set and its playable exists.
    const dynamic_array<int32_t>* GetStateMachineBehaviours() const;
    const dynamic_array<IAnimatorControllerPlayable*>& GetControllerPlayables() const { return m_ControllerPlayables; }
    void CollectControllerPlayables();
    // A bound output's source playable changed its tree: a new topology is bound at once, from
    // the scene's values as they were before the old tree animated them.
    void OnOutputSourceChanged(AnimationPlayable* source);
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }

    // ---- lifecycle
    void Rebind();
    void ClearBindings();
    // The evaluation data follows the bindings' generation; without bindings it is gone.
    void UpdateBindingSnapshot();
    // The new bindings reach the playables, and whether one has state machine behaviours.
    void NotifyBindingsChanged();
    // The bindings are rebuilt at the next update; the bound values are written back first, so
    // that the next binding reads the scene's own values as its defaults.
    void ReleaseBindings();
    bool EnsureInitialized();
    bool IsInitialized() const { return m_Initialized; }
    uint32_t GetBindingGeneration() const { return m_BindingGeneration; }

    // ---- parameters and queries
    static int32_t StringToHash(const char* name);
    int32_t SetBoolById(int32_t id, bool value);
    int32_t SetTriggerById(int32_t id) { return SetBoolById(id, true); }
    int32_t ResetTriggerById(int32_t id) { return SetBoolById(id, false); }
    // The warning of a failed set, by exact status; other statuses say nothing.
    static void ValidateParameter(int32_t status, const char* name);
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    int32_t GetLayerCount() const;
    float GetLayerWeight(int32_t layer) const;
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const;
    void CrossFade(int32_t layer, int32_t stateHash, float timeOffset, float duration, float transitionTime);
    void Play(int32_t layer, int32_t stateHash, float time) { CrossFade(layer, stateHash, time, 0.0f, 0.0f); }
    // The state messages in mask for all layers (-1) or one; true when a behaviour received one.
    bool SendStateMachineMessages(uint32_t mask, int32_t layerFilter);

    // ---- settings
    RuntimeAnimatorController* GetController() const;
    void SetController(RuntimeAnimatorController* controller);
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode);
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode)
    {
        m_UpdateMode = mode;
        ApplyUpdateModeToGraph();
    }
    // The own graph runs the passes with physics or in the late animation steps.
    void ApplyUpdateModeToGraph();
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool on) { m_ApplyRootMotion = on; }
    // Nodes fill the motion record when the Animator applies it or a script on its object takes it.
    bool IsRootMotionRequested() const;
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    // The avatar asset, when one is set and loaded.
    Object* GetAvatar() const { return m_Avatar.Resolve(); }
    // Linked with the user lists of the clips it binds, and into its controller's user list.
    const ObjectLinkList& GetClipLinks() const { return m_ClipLinks; }
    const ObjectLink& GetControllerLink() const { return m_ControllerLink; }
    // The constant of the avatar data, which is built first when there is none yet (main thread).
    const ravidez::AvatarConstant* GetAvatarConstant();
    // The constant bound last, as it is: what jobs read.
    const ravidez::AvatarConstant* GetAvatarConstant() const { return m_AvatarConstant; }
    // Where the skinning code keeps the fence of its job over this Animator's pose; the Animator
    // waits for it before its pose and bindings change.
    JobFence& GetSkinningJobFence() { return m_SkinningJobFence; }
    void SyncSkinningJob();
    // The constant of the avatar the Animator binds through (not owned; it must outlive the
    // bindings); null binds through an empty one built at run time. The Animator rebinds.
    void SetAvatarConstant(const ravidez::AvatarConstant* avatar);
    // The Transform the avatar binds below (found once per binding, then remembered).
    Transform* GetAvatarRoot();
    // The avatar's human has skeleton nodes: its pose is evaluated as a human pose and solved.
    bool IsHumanoid() const { return m_AvatarConstant != nullptr && ravidez::HasHumanNodes(*m_AvatarConstant); }
    // A generic avatar that names a root-motion node; a humanoid's body motion does not count, nor
    // does the empty avatar built without one.
    bool HasRootMotion() const
    {
        return m_SuppliedAvatar != nullptr && !ravidez::HasHumanNodes(*m_SuppliedAvatar) && m_SuppliedAvatar->m_RootMotionBoneIndex >= 0;
    }
    // A humanoid's feet follow their animated goals only as fast as the body and feet move.
    bool GetStabilizeFeet() const { return m_StabilizeFeet; }
    void SetStabilizeFeet(bool on) { m_StabilizeFeet = on; }
    // ---- a humanoid's IK goals (0 left foot, 1 right foot, 2 left hand, 3 right hand), look-at
    // and body, in world space. Scripts set and read them while the IK messages run
    // (OnAnimatorIK, OnStateIK); the IK pass after the messages solves the pose towards them.
    // Elsewhere they warn and change nothing; reads then answer zero, a generic avatar too.
    Vector3f GetGoalPosition(int32_t goal);
    void SetGoalPosition(int32_t goal, const Vector3f& position);
    Quaternionf GetGoalRotation(int32_t goal);
    void SetGoalRotation(int32_t goal, const Quaternionf& rotation);
    float GetGoalWeightPosition(int32_t goal);
    void SetGoalWeightPosition(int32_t goal, float weight);
    float GetGoalWeightRotation(int32_t goal);
    void SetGoalWeightRotation(int32_t goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    // The body, head and eyes weights are scaled by weight; clamp limits how far the look turns.
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    Vector3f GetBodyPosition();
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation();
    void SetBodyRotation(const Quaternionf& rotation);
    // The avatar records built with the bindings; null while nothing is bound.
    ravidez::AvatarInput* GetAvatarInput() const { return m_AvatarInput; }
    ravidez::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    ravidez::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarWorkspace; }
    ravidez::AvatarOutput* GetAvatarOutput() const { return m_AvatarOutput; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    bool GetKeepAnimatorControllerStateOnDisable() const { return m_KeepAnimatorControllerStateOnDisable; }
    void SetKeepAnimatorControllerStateOnDisable(bool on) { m_KeepAnimatorControllerStateOnDisable = on; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool on) { m_FireEvents = on; }
    bool IsVisible() const { return m_Visible; }
    uint32_t GetGuards() const { return m_Guards; }
    void SetGuard(Guard guard, bool on) { m_Guards = on ? (m_Guards | guard) : (m_Guards & ~uint32_t(guard)); }

    // ---- per-frame state the passes read and write
    bool GetForceUpdate() const { return m_ForceUpdate; }
    void SetForceUpdate(bool on) { m_ForceUpdate = on; }
    // The animated root position of the frame, set by the evaluation.
    Vector3f m_AnimatedPosition = Vector3f::zero;
    Quaternionf m_AnimatedRotation = Quaternionf::identity();
    // The root motion of the frame, in the parent's space of the Animator's Transform: the move
    // and turn, and the same per second (zero for a frame without time).
    Vector3f m_DeltaPosition = Vector3f::zero;
    Quaternionf m_DeltaRotation = Quaternionf::identity();
    Vector3f m_Velocity = Vector3f::zero;
    Vector3f m_AngularVelocity = Vector3f::zero;
    // Where the applied root motion left the feet pivot and the body, in the world; kept from the
    // last frame that moved the root.
    Vector3f m_PivotPosition = Vector3f::zero;
    Vector3f m_BodyPosition = Vector3f::zero;
    Quaternionf m_BodyRotation = Quaternionf::identity();
    bool m_PoseWritten = false;
    // A script (OnAnimatorMove) or a behaviour (OnStateMove) took the frame's root motion: the
    // animated root position and rotation stay off the Transform, as with applied root motion.
    bool m_RootMotionTaken = false;

    // The controller's animation set bound below this Animator, null until it is initialized with
    // a controller that has one.
    const BoundAnimationSet* GetBoundAnimationSet() const { return m_BoundAnimationSet; }
    // The stream and scene handles of the Animator's animation jobs.
    AnimatorHandleStore& GetHandleStore() { return m_HandleStore; }
    // What the animation playables evaluate into; null while nothing is bound.
    AnimatorEvaluation* GetEvaluation() const { return m_Evaluation; }
    // The frame of evaluated values: started from the defaults, written back at its end.
    void BeginEvaluatedFrame();
    // The frame's root motion becomes the delta the Animator applies.
    void FinishRootMotionPass(float deltaTime);
    // The update's time step and settings into the avatar input, the Transform's world pose into
    // the avatar's root.
    void BeginAvatarUpdate(float deltaTime);
    // A humanoid's evaluated human pose onto its skeleton with the feet stabilised, then the IK
    // pass when the workspace asks for it and the solved pose into the avatar skeleton pose.
    void SolveHumanPose();
    // The IK pass when the workspace asks for it (again after the scripts set their goals), and
    // the pose written back into the bones.
    void RunIKPass();
    // The highest IK layer count over the controller playables.
    int32_t GetIKPassCount() const { return m_IKPassCount; }
    void ResetRootMotion();
    bool IsRootPassDone() const;
    // The root's animated values after root motion: its position and normalised rotation unless
    // the motion was consumed, its scale always; changeMask is added to the change bits.
    void WriteAnimatedRoot(bool rootMotionConsumed, uint64_t changeMask);
    // Inside the evaluation job: the frame's Transform values (the root's too when this
    // evaluation ran the root pass itself).
    void WriteEvaluatedPose(uint64_t changeMask);
    // On the main thread, after the poses: the frame's property, integer and object-reference
    // values, and the Transforms' change listeners.
    void FinishEvaluation();
    // The animation events the outputs' clips played this frame, when events are fired.
    void FirePlayableEvents();

    // ---- visibility
    void SetupVisibilityCulling();
    void SetVisible(bool visible);

private:
    friend class AnimatorPasses;
    void OnControllerChanged(const MessageData&);
    void OnOverrideClipsChanged(const MessageData&);
    void OnMotionChanged(const MessageData&);
    void OnMotionEventsChanged(const MessageData& data);
    void OnAvatarChanged(const MessageData&);
    void OnDidAddComponent(const MessageData& data);
    void CreateControllerPlayable();
    void DestroyControllerPlayable();
    void KeepControllerState(DefaultValueSet& defaults);
    void FreeSavedControllerState();
    void ReleaseGenericBindings();
    // The scene values read at bind time back into the bound properties and transforms (the own
    // Transform is left to root motion when that is applied).
    void WriteDefaultValues();
    void BuildGenericBindings();
    void InitializeAvatar();
    void ReleaseAvatar();
    void CollectMaterialRenderers();
    void ReleaseMaterialRenderers();
    void WriteHumanSkeleton();
    // The pose the IK pass solves, while the IK messages run; null (with the warning naming what
    // was asked for) outside them, and for a generic avatar.
    HumanPose* IKPose(const char* what);
    HumanGoal* IKGoal(int32_t goal, const char* what);
    // The clips the bound outputs play; the Animator links itself into their user lists.
    void CollectClips(dynamic_array<AnimationClip*>& clips);
    AnimationSetBindings* BuildOutputsAnimationSet(dynamic_array<AnimationClip*>& clips);
    void RegisterRenderers(Transform& transform);
    void UnregisterRenderers();
    bool AnyRendererVisible() const;
    void ApplyCullingToBoundPlayables();
    static void OnRendererEvent(void* userData, Object* object, int32_t eventKind);

    PPtr<Object> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kCullingOff;
    int32_t m_UpdateMode = kUpdateScaled;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_KeepAnimatorControllerStateOnDisable = false;
    // The controller playable's state was snapshotted when the bindings went; restored at the next bind.
    bool m_ControllerStateKept = false;
    bool m_StabilizeFeet = false;

    dynamic_array<AnimatorBoundOutput> m_BoundOutputs{kMemAnimation};
    dynamic_array<IAnimatorControllerPlayable*> m_ControllerPlayables{kMemAnimation};
    dynamic_array<Renderer*> m_VisibilityRenderers{kMemAnimation};
    // Renderers whose material properties the bindings animate (in their property blocks).
    dynamic_array<InstanceID> m_MaterialRenderers{kMemAnimation};
    IAnimatorSourcePlayable* m_ControllerPlayable = nullptr;
    bool m_Initialized = false;
    bool m_Visible = false;
    bool m_ForceUpdate = true;
    uint32_t m_Guards = 0;
    uint32_t m_BindingGeneration = 1;
    float m_Speed = 1.0f;
    bool m_FireEvents = true;
    bool m_HasStateMachineBehaviours = false;
    // One of the bound clips has animation events; only then are events fired.
    bool m_HasEvents = false;
    int32_t m_IKPassCount = 0;
    // The clips' messages arrive through the clip links, the controller's through its link.
    ObjectLinkList m_ClipLinks{this};
    ObjectLink m_ControllerLink{this};
    JobFence m_SkinningJobFence;
    // Built at bind time: the avatar (empty without an avatar asset) and the bound animation set.
    ravidez::memory::HeapAllocator m_BindingAllocator{kMemAnimation};
    AnimatorHandleStore m_HandleStore;
    // The bound defaults of the first binding while the controller state is kept on disable.
    ravidez::memory::HeapAllocator m_SavedStateAllocator{kMemAnimation};
    ValueArray* m_SavedControllerState = nullptr;
    InstanceID m_AvatarRoot = 0;
    const ravidez::AvatarConstant* m_SuppliedAvatar = nullptr;
    const ravidez::AvatarConstant* m_AvatarConstant = nullptr;
    ravidez::AvatarConstant* m_RuntimeAvatarConstant = nullptr; // built when none is supplied
    ravidez::AvatarInput* m_AvatarInput = nullptr;
    ravidez::AvatarMemory* m_AvatarMemory = nullptr;
    ravidez::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    ravidez::AvatarOutput* m_AvatarOutput = nullptr;
    SkeletonBinding* m_HumanSkeletonBinding = nullptr; // a humanoid's bones, with its hierarchy
    SkeletonBinding* m_ExposedSkeletonBinding = nullptr; // with a reduced hierarchy only
    BoundAnimationSet* m_BoundAnimationSet = nullptr;
    const AnimationSetBindings* m_AnimationSet = nullptr; // the set bound: the controller's or the own one
    AnimationSetBindings* m_OwnAnimationSet = nullptr;    // of the outputs' clips
    AnimatorEvaluation* m_Evaluation = nullptr;
};
