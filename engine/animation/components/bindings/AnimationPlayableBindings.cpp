#include "engine/animation/components/bindings/AnimationPlayableBindings.h"

#include "engine/animation/bindings/PlayableHandleChecks.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationLayerMixerPlayable.h"
#include "engine/animation/components/AnimationMixerPlayable.h"
#include "engine/animation/components/AnimationMotionXToDeltaPlayable.h"
#include "engine/animation/components/AnimationOffsetPlayable.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/AnimationRemoveScalePlayable.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/bindings/AnimationPlayableABI.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace animation_playable_bindings
{
using namespace icall;

// The handle's playable as the class the call is for.
template<class T>
T& ValidPlayable(const PlayableHandleABI* handle)
{
    T* playable = dynamic_cast<T*>(&ValidatedPlayable(*handle));
    if (playable == nullptr)
        RaiseExceptionSlot(MakeArgumentException("The Playable is not of the animation playable type the call is for."));
    return *playable;
}

AnimationPlayableOutput& ValidOutput(const PlayableHandleABI* output)
{
    AnimationPlayableOutput* animation = dynamic_cast<AnimationPlayableOutput*>(&ValidatedPlayableOutput(*output));
    if (animation == nullptr)
        RaiseExceptionSlot(MakeArgumentException("The PlayableOutput is not an AnimationPlayableOutput."));
    return *animation;
}

bool Answer(Playable* playable, PlayableHandleABI* handle)
{
    if (playable == nullptr)
        return false;
    *handle = playable->GetHandle();
    return true;
}

bool CreateClipPlayable(const PlayableHandleABI* graph, System::Object* clip, PlayableHandleABI* handle)
{
    PlayableGraph& node = ValidatedPlayableGraph(*graph);
    AnimationClip* native = OptionalNative<AnimationClip>(clip);
    // Made and answered before the refusal, which the caller then raises.
    AnimationClipPlayable* playable = AnimationClipPlayable::Create(node, nullptr);
    if (playable != nullptr)
    {
        playable->SetClip(native);
        playable->RetainClip(native);
    }
    const bool made = Answer(playable, handle);
    if (native != nullptr && native->IsLegacy())
        RaiseExceptionSlot(MakeArgumentException("Legacy clips cannot be used in Playables."));
    return made;
}
void SetApplyFootIK(const PlayableHandleABI* handle, bool value) { ValidPlayable<AnimationClipPlayable>(handle).SetApplyFootIK(value); }
void SetRemoveStartOffset(const PlayableHandleABI* handle, bool value) { ValidPlayable<AnimationClipPlayable>(handle).SetRemoveStartOffset(value); }

bool CreateMixer(const PlayableHandleABI* graph, int32_t inputCount, bool, PlayableHandleABI* handle)
{
    return Answer(AnimationMixerPlayable::Create(ValidatedPlayableGraph(*graph), inputCount), handle);
}

bool CreateLayerMixer(const PlayableHandleABI* graph, PlayableHandleABI* handle)
{
    return Answer(AnimationLayerMixerPlayable::Create(ValidatedPlayableGraph(*graph), 0), handle);
}
void SetLayerMask(const PlayableHandleABI* handle, uint32_t layer, System::Object* mask)
{
    AnimationLayerMixerPlayable& mixer = ValidPlayable<AnimationLayerMixerPlayable>(handle);
    if (AvatarMask* native = OptionalNative<AvatarMask>(mask))
        mixer.SetLayerMaskFromAvatarMask(int32_t(layer), *native);
}

bool CreateMotionXToDelta(const PlayableHandleABI* graph, PlayableHandleABI* handle)
{
    return Answer(AnimationMotionXToDeltaPlayable::Create(ValidatedPlayableGraph(*graph)), handle);
}
bool IsAbsoluteMotion(const PlayableHandleABI* handle) { return ValidPlayable<AnimationMotionXToDeltaPlayable>(handle).IsAbsoluteMotion(); }
void SetAbsoluteMotion(const PlayableHandleABI* handle, bool value) { ValidPlayable<AnimationMotionXToDeltaPlayable>(handle).SetAbsoluteMotion(value); }

bool CreateOffset(const PlayableHandleABI* graph, const Vector3ABI* position, const QuaternionABI* rotation, PlayableHandleABI* handle)
{
    const math::float4 p{position->x, position->y, position->z, 0.0f};
    const math::float4 q{rotation->x, rotation->y, rotation->z, rotation->w};
    return Answer(AnimationOffsetPlayable::Create(ValidatedPlayableGraph(*graph), p, q), handle);
}
// The out values are set first: they are the answer when the check raises.
void GetOffsetPosition(const PlayableHandleABI* handle, Vector3ABI* position)
{
    *position = {0.0f, 0.0f, 0.0f};
    const math::float4 p = ValidPlayable<AnimationOffsetPlayable>(handle).GetPosition();
    *position = {p.x, p.y, p.z};
}
void GetOffsetRotation(const PlayableHandleABI* handle, QuaternionABI* rotation)
{
    *rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    const math::float4 q = ValidPlayable<AnimationOffsetPlayable>(handle).GetRotation();
    *rotation = {q.x, q.y, q.z, q.w};
}

bool CreateRemoveScale(const PlayableHandleABI* graph, PlayableHandleABI* handle)
{
    return Answer(AnimationRemoveScalePlayable::Create(ValidatedPlayableGraph(*graph)), handle);
}

bool CreateOutput(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* handle)
{
    PlayableGraph& node = ValidatedPlayableGraph(*graph);
    ManagedStringArgument nameText(name);
    AnimationPlayableOutput* output = AnimationPlayableOutput::Create(&node, nameText.CString(), nullptr);
    if (output == nullptr)
        return false;
    *handle = output->GetHandle();
    return true;
}
System::Object* GetTarget(const PlayableHandleABI* output) { return ToManaged(ValidOutput(output).GetTarget()); }
void SetTarget(const PlayableHandleABI* output, System::Object* target) { ValidOutput(output).SetTarget(OptionalNative<Animator>(target)); }
void SetAnimatedProperties(const PlayableHandleABI* handle, System::Object* clip)
{
    ValidatedPlayable(*handle).SetAnimatedProperties(OptionalNative<AnimationClip>(clip));
}
} // namespace animation_playable_bindings

void RegisterAnimationClipPlayableInternalCalls()
{
    using namespace animation_playable_bindings;
    RegisterInternalCall<icall::AnimationClipPlayable_CreateHandleInternal_Injected>(&CreateClipPlayable);
    RegisterInternalCall<icall::AnimationClipPlayable_SetApplyFootIKInternal>(&SetApplyFootIK);
    RegisterInternalCall<icall::AnimationClipPlayable_SetRemoveStartOffsetInternal>(&SetRemoveStartOffset);
}

void RegisterAnimationMixerPlayableInternalCalls()
{
    using namespace animation_playable_bindings;
    RegisterInternalCall<icall::AnimationMixerPlayable_CreateHandleInternal_Injected>(&CreateMixer);
    RegisterInternalCall<icall::AnimationLayerMixerPlayable_CreateHandleInternal_Injected>(&CreateLayerMixer);
    RegisterInternalCall<icall::AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMaskInternal>(&SetLayerMask);
}

void RegisterAnimationMotionPlayableInternalCalls()
{
    using namespace animation_playable_bindings;
    RegisterInternalCall<icall::AnimationMotionXToDeltaPlayable_CreateHandleInternal_Injected>(&CreateMotionXToDelta);
    RegisterInternalCall<icall::AnimationMotionXToDeltaPlayable_IsAbsoluteMotionInternal>(&IsAbsoluteMotion);
    RegisterInternalCall<icall::AnimationMotionXToDeltaPlayable_SetAbsoluteMotionInternal>(&SetAbsoluteMotion);
    RegisterInternalCall<icall::AnimationOffsetPlayable_CreateHandleInternal_Injected>(&CreateOffset);
    RegisterInternalCall<icall::AnimationOffsetPlayable_GetPositionInternal_Injected>(&GetOffsetPosition);
    RegisterInternalCall<icall::AnimationOffsetPlayable_GetRotationInternal_Injected>(&GetOffsetRotation);
    RegisterInternalCall<icall::AnimationRemoveScalePlayable_CreateHandleInternal_Injected>(&CreateRemoveScale);
}

void RegisterAnimationPlayableOutputInternalCalls()
{
    using namespace animation_playable_bindings;
    RegisterInternalCall<icall::AnimationPlayableGraphExtensions_InternalCreateAnimationOutput>(&CreateOutput);
    RegisterInternalCall<icall::AnimationPlayableOutput_InternalGetTarget>(&GetTarget);
    RegisterInternalCall<icall::AnimationPlayableOutput_InternalSetTarget>(&SetTarget);
    RegisterInternalCall<icall::AnimationPlayableExtensions_SetAnimatedPropertiesInternal>(&SetAnimatedProperties);
}
