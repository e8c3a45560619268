// The animation module as scripts see it: the legacy Animation with the states it hands out
// (tracked references to native states), the Animator with its parameters and queries, and the
// asset classes the engine hands to scripts.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableHandle.h"
#include "api/core/TrackedReference.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

enum class QueueMode : int32_t
{
    CompleteOthers = 0,
    PlayNow = 2,
};

// The state block behaviours and queries receive (36 bytes, as the engine fills it).
struct AnimatorStateInfo
{
    int32_t m_Name;
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;

    // The state's short name, its path or its full path ("Layer.State").
    bool MatchesName(Ref<System::String> name) const;
    bool IsTag(Ref<System::String> tag) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_shortNameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
};
static_assert(sizeof(AnimatorStateInfo) == 36, "the native state block");

class AnimationClip;

// One weighted clip of a state, as the engine fills it.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;

    Ref<AnimationClip> get_clip() const;
    float get_weight() const { return m_Weight; }
};
static_assert(sizeof(AnimatorClipInfo) == 8, "the native clip record");

// The limbs a humanoid's IK moves towards their goals.
enum class AvatarIKGoal : int32_t
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
};

enum class StateInfoIndex : int32_t
{
    CurrentState = 0,
    NextState = 1,
    ExitState = 2,
    InterruptedState = 3,
};
} // namespace RederEngine
REDER_VALUE_TYPE(RederEngine::AnimatorStateInfo);
REDER_VALUE_TYPE(RederEngine::AnimatorClipInfo);

namespace RederEngine::Animations
{
// The playable an Animator runs its controller in; scripts get it, they do not create it.
struct AnimatorControllerPlayable
{
    Playables::PlayableHandle m_Handle;

    static ManagedClass* ClassOf();
    AnimatorControllerPlayable() = default;
    explicit AnimatorControllerPlayable(Playables::PlayableHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableHandle handle);
    // InvalidOperationException when a valid handle is held already.
    void SetHandle(Playables::PlayableHandle handle);
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(AnimatorControllerPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};
} // namespace RederEngine::Animations
REDER_VALUE_TYPE(RederEngine::Animations::AnimatorControllerPlayable);

namespace RederEngine
{
class Animator;

// Scripts attached to states derive from it; its message methods are empty, so a behaviour that
// does not define one is not called for it. Each message comes in two forms: without and with the
// controller playable that sends it.
class StateMachineBehaviour : public ScriptableObject
{
    REDER_CLASS(StateMachineBehaviour, ScriptableObject);
    using ControllerPlayable = Animations::AnimatorControllerPlayable;

    void OnStateEnter(Ref<Animator>, AnimatorStateInfo, int32_t) {}
    void OnStateUpdate(Ref<Animator>, AnimatorStateInfo, int32_t) {}
    void OnStateExit(Ref<Animator>, AnimatorStateInfo, int32_t) {}
    void OnStateMove(Ref<Animator>, AnimatorStateInfo, int32_t) {}
    void OnStateIK(Ref<Animator>, AnimatorStateInfo, int32_t) {}
    void OnStateMachineEnter(Ref<Animator>, int32_t) {}
    void OnStateMachineExit(Ref<Animator>, int32_t) {}
    void OnStateEnter(Ref<Animator>, AnimatorStateInfo, int32_t, ControllerPlayable) {}
    void OnStateUpdate(Ref<Animator>, AnimatorStateInfo, int32_t, ControllerPlayable) {}
    void OnStateExit(Ref<Animator>, AnimatorStateInfo, int32_t, ControllerPlayable) {}
    void OnStateMove(Ref<Animator>, AnimatorStateInfo, int32_t, ControllerPlayable) {}
    void OnStateIK(Ref<Animator>, AnimatorStateInfo, int32_t, ControllerPlayable) {}
    void OnStateMachineEnter(Ref<Animator>, int32_t, ControllerPlayable) {}
    void OnStateMachineExit(Ref<Animator>, int32_t, ControllerPlayable) {}
};

// A behaviour class with it keeps one instance for every Animator instead of a copy per Animator.
class SharedBetweenAnimatorsAttribute : public System::Attribute
{
    REDER_CLASS(SharedBetweenAnimatorsAttribute, System::Attribute);
};

class Motion : public Object
{
    REDER_CLASS(Motion, Object);

    bool get_isLooping();
};

class AnimationClip final : public Motion
{
    REDER_CLASS(AnimationClip, Motion);

    // A new empty clip of the engine's own.
    void ctor();
    float get_length();
    float get_frameRate();
    bool get_legacy();
    bool get_empty();
    bool get_hasGenericRootTransform();
    bool get_hasMotionCurves();
    bool get_hasRootCurves();
    bool get_hasRootMotion();
};

class RuntimeAnimatorController : public Object
{
    REDER_CLASS(RuntimeAnimatorController, Object);
};

class AnimatorOverrideController final : public RuntimeAnimatorController
{
    REDER_CLASS(AnimatorOverrideController, RuntimeAnimatorController);

public:
    class DirtyCallback final : public DelegateOf<DirtyCallback, void()>
    {
        REDER_CLASS(DirtyCallback, System::MulticastDelegate);
    };
    // Null until a script sets it; called whenever the controller's clips or base change.
    Ref<DirtyCallback> dirtyCallback;
    // Called by the engine by name.
    void OnInvalidateOverrideController();
};

class AvatarMask final : public Object
{
    REDER_CLASS(AvatarMask, Object);
};

// Parameters are set by name (hashed) or hash; a failed set warns with the name.
class Animator final : public Behaviour
{
    REDER_CLASS(Animator, Behaviour);

    static int32_t StringToHash(Ref<System::String> name);
    void SetBool(Ref<System::String> name, bool value);
    void SetTrigger(Ref<System::String> name);
    void ResetTrigger(Ref<System::String> name);
    float get_speed();
    void set_speed(float value);
    int32_t get_layerCount();
    float GetLayerWeight(int32_t layer);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void CrossFade(int32_t stateHashName, float normalizedTransitionDuration, int32_t layer, float normalizedTimeOffset, float normalizedTransitionTime);
    bool get_isInitialized();
    bool get_hasBoundPlayables();
    Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    bool get_hasRootMotion();
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex);
    Ref<System::Array<AnimatorClipInfo>> GetCurrentAnimatorClipInfo(int32_t layerIndex);
    Ref<System::Array<AnimatorClipInfo>> GetNextAnimatorClipInfo(int32_t layerIndex);
    // CrossFade(name, 0.3, 0) and the other short forms fill in the defaults.
    void Play(Ref<System::String> stateName);
    void Play(Ref<System::String> stateName, int32_t layer, float normalizedTime);
    void CrossFade(Ref<System::String> stateName, float normalizedTransitionDuration);
    void CrossFade(Ref<System::String> stateName, float normalizedTransitionDuration, int32_t layer);
    void CrossFade(Ref<System::String> stateName, float normalizedTransitionDuration, int32_t layer, float normalizedTimeOffset,
                   float normalizedTransitionTime);
    // A humanoid's feet follow their animated goals only as fast as the body and feet move.
    bool get_stabilizeFeet();
    void set_stabilizeFeet(bool value);
    // IK goals, look-at and body in world space: set and read inside OnAnimatorIK (or a behaviour's
    // OnStateIK); the IK pass that follows solves the pose towards them. Weights run from 0 to 1.
    Vector3 GetIKPosition(AvatarIKGoal goal);
    void SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition);
    Quaternion GetIKRotation(AvatarIKGoal goal);
    void SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation);
    float GetIKPositionWeight(AvatarIKGoal goal);
    void SetIKPositionWeight(AvatarIKGoal goal, float value);
    float GetIKRotationWeight(AvatarIKGoal goal);
    void SetIKRotationWeight(AvatarIKGoal goal, float value);
    void SetLookAtPosition(Vector3 lookAtPosition);
    // The short forms: no body, the full head, no eyes, half the clamp.
    void SetLookAtWeight(float weight);
    void SetLookAtWeight(float weight, float bodyWeight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    Vector3 get_bodyPosition();
    void set_bodyPosition(Vector3 value);
    Quaternion get_bodyRotation();
    void set_bodyRotation(Quaternion value);

private:
    AnimatorStateInfo StateInfo(int32_t layerIndex, StateInfoIndex which);
};

class AnimationState final : public TrackedReference
{
    REDER_CLASS(AnimationState, TrackedReference);

    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
};

// An animation event handed to a script method that takes one; the engine fills the fields.
class AnimationEvent final : public System::Object
{
    REDER_CLASS(AnimationEvent, System::Object);

    void ctor();

    float m_Time;
    Ref<System::String> m_FunctionName;
    Ref<System::String> m_StringParameter;
    Ref<Object> m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    // 0 from a clip, 1 from a legacy state (m_StateSender), 2 from an Animator (the infos).
    int32_t m_Source;
    Ref<AnimationState> m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;
};
static_assert(sizeof(AnimationEvent) == 120, "the header, the 100-byte field block the engine fills, padded to 8");

class Animation final : public Behaviour
{
    REDER_CLASS(Animation, Behaviour);

    // Walks the states by index; Current outside the states throws as GetStateAtIndex does.
    class StateEnumerator final : public System::Object, public System::Collections::IEnumerator
    {
        REDER_CLASS(StateEnumerator, System::Object);
        void ctor(Ref<Animation> outer);
        bool MoveNext() override;
        Ref<System::Object> get_Current() override;
        void Reset() override { m_CurrentIndex = -1; }

        Ref<Animation> m_Outer;
        int32_t m_CurrentIndex;
    };

    Ref<AnimationClip> get_clip();
    void Stop();
    bool get_isPlaying();
    bool Play();
    bool Play(PlayMode mode);
    bool Play(Ref<System::String> animation);
    bool Play(Ref<System::String> animation, PlayMode mode);
    bool PlayDefaultAnimation(PlayMode mode);
    void CrossFade(Ref<System::String> animation, float fadeLength, PlayMode mode);
    // The short forms fade over 0.3 seconds, stopping the same layer and queueing after the others.
    void CrossFade(Ref<System::String> animation, float fadeLength);
    void CrossFade(Ref<System::String> animation);
    Ref<AnimationState> CrossFadeQueued(Ref<System::String> animation, float fadeLength, QueueMode queue, PlayMode mode);
    Ref<AnimationState> CrossFadeQueued(Ref<System::String> animation);
    // The state of that name, or null.
    Ref<AnimationState> get_Item(Ref<System::String> name) { return GetState(name); }
    Ref<AnimationState> GetState(Ref<System::String> name);
    int32_t GetClipCount() { return GetStateCount(); }
    // RederException "Animation State out of bounds!" outside [0, count).
    Ref<AnimationState> GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    Ref<System::Collections::IEnumerator> GetEnumerator();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::PlayMode);
REDER_ENUM(RederEngine::QueueMode);
REDER_ENUM(RederEngine::StateInfoIndex);
REDER_ENUM(RederEngine::AvatarIKGoal);
