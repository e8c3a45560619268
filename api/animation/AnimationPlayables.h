// The animation playables and the animation output as scripts make them: value types over one
// handle each. The checking constructors refuse a valid handle of another playable (or output)
// type with System.InvalidCastException; a graph that makes nothing gives the null handle.
#pragma once
#include "api/core/Playable.h"
#include "api/core/PlayableBinding.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class AnimationClip;
class Animator;
class AvatarMask;
} // namespace RederEngine

namespace RederEngine::Animations
{
#define REDER_ANIMATION_PLAYABLE_FACE(Type)                                                                               \
    Playables::PlayableHandle m_Handle;                                                                                   \
    static ManagedClass* ClassOf() { return Boxed<Type>::ClassOf(); }                                                    \
    Type() = default;                                                                                                     \
    explicit Type(Playables::PlayableHandle handle) { ctor(handle); }                                                     \
    void ctor(Playables::PlayableHandle handle);                                                                          \
    Playables::PlayableHandle GetHandle() const { return m_Handle; }                                                      \
    static Playables::Playable op_Implicit(Type playable) { return Playables::Playable(playable.m_Handle); }              \
    static Type op_Explicit(Playables::Playable playable) { return Type(playable.GetHandle()); }                          \
    bool Equals(Type other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }

struct AnimationClipPlayable
{
    REDER_ANIMATION_PLAYABLE_FACE(AnimationClipPlayable)
    // A legacy clip raises ArgumentException (the playable is made all the same).
    static AnimationClipPlayable Create(Playables::PlayableGraph graph, Ref<AnimationClip> clip);
    // The made handle (with its input count), else the null handle.
    static Playables::PlayableHandle CreateHandle(Playables::PlayableGraph graph, Ref<AnimationClip> clip);
    static bool CreateHandleInternal(Playables::PlayableGraph graph, Ref<AnimationClip> clip, Playables::PlayableHandle& handle);
    void SetApplyFootIK(bool value) const;
    void SetRemoveStartOffset(bool value) const;
};

struct AnimationMixerPlayable
{
    REDER_ANIMATION_PLAYABLE_FACE(AnimationMixerPlayable)
    static AnimationMixerPlayable get_Null() { return AnimationMixerPlayable(Playables::PlayableHandle::get_Null()); }
    static AnimationMixerPlayable Create(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeWeights);
    static Playables::PlayableHandle CreateHandle(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeWeights);
    static bool CreateHandleInternal(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeWeights, Playables::PlayableHandle& handle);
};

struct AnimationLayerMixerPlayable
{
    REDER_ANIMATION_PLAYABLE_FACE(AnimationLayerMixerPlayable)
    static AnimationLayerMixerPlayable get_Null() { return AnimationLayerMixerPlayable(Playables::PlayableHandle::get_Null()); }
    static AnimationLayerMixerPlayable Create(Playables::PlayableGraph graph, int32_t inputCount);
    static Playables::PlayableHandle CreateHandle(Playables::PlayableGraph graph, int32_t inputCount);
    static bool CreateHandleInternal(Playables::PlayableGraph graph, Playables::PlayableHandle& handle);
    // ArgumentOutOfRangeException for a layer at or past the input count, ArgumentNullException
    // for no mask.
    void SetLayerMaskFromAvatarMask(uint32_t layerIndex, Ref<AvatarMask> mask) const;
};

struct AnimationMotionXToDeltaPlayable
{
    REDER_ANIMATION_PLAYABLE_FACE(AnimationMotionXToDeltaPlayable)
    static AnimationMotionXToDeltaPlayable get_Null() { return AnimationMotionXToDeltaPlayable(Playables::PlayableHandle::get_Null()); }
    // One input.
    static AnimationMotionXToDeltaPlayable Create(Playables::PlayableGraph graph);
    static Playables::PlayableHandle CreateHandle(Playables::PlayableGraph graph);
    static bool CreateHandleInternal(Playables::PlayableGraph graph, Playables::PlayableHandle& handle);
    bool IsAbsoluteMotion() const;
    void SetAbsoluteMotion(bool value) const;
};

struct AnimationOffsetPlayable
{
    REDER_ANIMATION_PLAYABLE_FACE(AnimationOffsetPlayable)
    static AnimationOffsetPlayable Create(Playables::PlayableGraph graph, Vector3 position, Quaternion rotation, int32_t inputCount);
    static Playables::PlayableHandle CreateHandle(Playables::PlayableGraph graph, Vector3 position, Quaternion rotation, int32_t inputCount);
    static bool CreateHandleInternal(Playables::PlayableGraph graph, Vector3 position, Quaternion rotation, Playables::PlayableHandle& handle);
    Vector3 GetPosition() const;
    // Normalised; the identity for a rotation of no length.
    Quaternion GetRotation() const;
};

struct AnimationRemoveScalePlayable
{
    REDER_ANIMATION_PLAYABLE_FACE(AnimationRemoveScalePlayable)
    static AnimationRemoveScalePlayable Create(Playables::PlayableGraph graph, int32_t inputCount);
    static Playables::PlayableHandle CreateHandle(Playables::PlayableGraph graph, int32_t inputCount);
    static bool CreateHandleInternal(Playables::PlayableGraph graph, Playables::PlayableHandle& handle);
};
#undef REDER_ANIMATION_PLAYABLE_FACE

// The pose a controller holds for an interrupted cross-fade; scripts only look at it.
struct AnimationPosePlayable
{
    Playables::PlayableHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<AnimationPosePlayable>::ClassOf(); }
    AnimationPosePlayable() = default;
    explicit AnimationPosePlayable(Playables::PlayableHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableHandle handle);
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(AnimationPosePlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};

} // namespace RederEngine::Animations

namespace RederEngine::Experimental::Animations
{
// A playable that runs script animation jobs. No native playable of its kind is made yet, so scripts
// can only hold, compare and type-check handles.
struct AnimationScriptPlayable
{
    Playables::PlayableHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<AnimationScriptPlayable>::ClassOf(); }
    AnimationScriptPlayable() = default;
    explicit AnimationScriptPlayable(Playables::PlayableHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableHandle handle);
    static AnimationScriptPlayable get_Null() { return AnimationScriptPlayable(Playables::PlayableHandle::get_Null()); }
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(AnimationScriptPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};
} // namespace RederEngine::Experimental::Animations

namespace RederEngine::Animations
{
struct AnimationPlayableOutput
{
    Playables::PlayableOutputHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<AnimationPlayableOutput>::ClassOf(); }

    AnimationPlayableOutput() = default;
    explicit AnimationPlayableOutput(Playables::PlayableOutputHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableOutputHandle handle);

    // The null output when the graph makes none.
    static AnimationPlayableOutput Create(Playables::PlayableGraph graph, Ref<System::String> name, Ref<Animator> target);
    static AnimationPlayableOutput get_Null() { return AnimationPlayableOutput(Playables::PlayableOutputHandle::get_Null()); }
    Playables::PlayableOutputHandle GetHandle() const { return m_Handle; }
    static Playables::PlayableOutput op_Implicit(AnimationPlayableOutput output) { return Playables::PlayableOutput(output.m_Handle); }
    static AnimationPlayableOutput op_Explicit(Playables::PlayableOutput output) { return AnimationPlayableOutput(output.GetHandle()); }

    Ref<Animator> GetTarget() const;
    void SetTarget(Ref<Animator> target) const;
};

// A clip whose curves animate the fields of a script playable's behaviour (null drops it).
class AnimationPlayableExtensions final : public System::Object
{
    REDER_CLASS(AnimationPlayableExtensions, System::Object);

    static void SetAnimatedProperties(Playables::Playable playable, Ref<AnimationClip> clip);
    static void SetAnimatedPropertiesInternal(Playables::PlayableHandle& handle, Ref<AnimationClip> clip);
};

// The binding an animation track or clip asset offers: its output is an animation output bound
// to an Animator.
class AnimationOutputBinding final : public System::Object
{
    REDER_CLASS(AnimationOutputBinding, System::Object);

    // The factory delegate is made once and shared by every binding.
    struct Statics
    {
        Ref<Playables::PlayableBinding::OutputFactory> s_CreateAnimationOutput;
        static void cctor(Statics&) {}
    };

    static Playables::PlayableBinding Create(Ref<System::String> name, Ref<RederEngine::Object> key);
    static Playables::PlayableOutput CreateAnimationOutput(Playables::PlayableGraph graph, Ref<System::String> name);
};

class AnimationPlayableGraphExtensions final : public System::Object
{
    REDER_CLASS(AnimationPlayableGraphExtensions, System::Object);

    static bool InternalCreateAnimationOutput(Playables::PlayableGraph& graph, Ref<System::String> name, Playables::PlayableOutputHandle& handle);
};
} // namespace RederEngine::Animations

REDER_VALUE_TYPE(RederEngine::Animations::AnimationClipPlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationMixerPlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationLayerMixerPlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationMotionXToDeltaPlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationOffsetPlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationRemoveScalePlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationPosePlayable);
REDER_VALUE_TYPE(RederEngine::Experimental::Animations::AnimationScriptPlayable);
REDER_VALUE_TYPE(RederEngine::Animations::AnimationPlayableOutput);
