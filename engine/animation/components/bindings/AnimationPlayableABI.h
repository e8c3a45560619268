// Internal calls of the animation playables and the animation output as scripts make and drive
// them. Every call checks its graph, playable or output handle first; a failed check raises the
// handle's exception and the call does nothing (answering false, zero or null).
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
} // namespace System

namespace icall
{
#define REDER_ANIMATION_HANDLE "RederEngine.Playables.PlayableHandle&"
#define REDER_ANIMATION_OUTPUT "RederEngine.Playables.PlayableOutputHandle&"
#define REDER_ANIMATION_GRAPH "RederEngine.Playables.PlayableGraph&"
#define REDER_ANIMATION_PLAYABLE_CALL(Class, Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine.Animations." #Class "::" #Name, Parameters, __VA_ARGS__)

// ---- RederEngine.Animations.AnimationClipPlayable: a legacy clip raises ArgumentException
// "Legacy clips cannot be used in Playables." after the playable is made.
REDER_ANIMATION_PLAYABLE_CALL(AnimationClipPlayable, CreateHandleInternal_Injected,
                              "(" REDER_ANIMATION_GRAPH ",RederEngine.AnimationClip," REDER_ANIMATION_HANDLE ")",
                              bool(const PlayableHandleABI* graph, System::Object* clip, PlayableHandleABI* handle));
REDER_ANIMATION_PLAYABLE_CALL(AnimationClipPlayable, SetApplyFootIKInternal, "(" REDER_ANIMATION_HANDLE ",System.Boolean)",
                              void(const PlayableHandleABI* handle, bool value));
REDER_ANIMATION_PLAYABLE_CALL(AnimationClipPlayable, SetRemoveStartOffsetInternal, "(" REDER_ANIMATION_HANDLE ",System.Boolean)",
                              void(const PlayableHandleABI* handle, bool value));

// ---- RederEngine.Animations.AnimationMixerPlayable (the normalise flag is not used)
REDER_ANIMATION_PLAYABLE_CALL(AnimationMixerPlayable, CreateHandleInternal_Injected,
                              "(" REDER_ANIMATION_GRAPH ",System.Int32,System.Boolean," REDER_ANIMATION_HANDLE ")",
                              bool(const PlayableHandleABI* graph, int32_t inputCount, bool normalizeWeights, PlayableHandleABI* handle));

// ---- RederEngine.Animations.AnimationLayerMixerPlayable
REDER_ANIMATION_PLAYABLE_CALL(AnimationLayerMixerPlayable, CreateHandleInternal_Injected, "(" REDER_ANIMATION_GRAPH "," REDER_ANIMATION_HANDLE ")",
                              bool(const PlayableHandleABI* graph, PlayableHandleABI* handle));
REDER_ANIMATION_PLAYABLE_CALL(AnimationLayerMixerPlayable, SetLayerMaskFromAvatarMaskInternal,
                              "(" REDER_ANIMATION_HANDLE ",System.UInt32,RederEngine.AvatarMask)",
                              void(const PlayableHandleABI* handle, uint32_t layer, System::Object* mask));

// ---- RederEngine.Animations.AnimationMotionXToDeltaPlayable
REDER_ANIMATION_PLAYABLE_CALL(AnimationMotionXToDeltaPlayable, CreateHandleInternal_Injected,
                              "(" REDER_ANIMATION_GRAPH "," REDER_ANIMATION_HANDLE ")", bool(const PlayableHandleABI* graph, PlayableHandleABI* handle));
REDER_ANIMATION_PLAYABLE_CALL(AnimationMotionXToDeltaPlayable, IsAbsoluteMotionInternal, "(" REDER_ANIMATION_HANDLE ")",
                              bool(const PlayableHandleABI* handle));
REDER_ANIMATION_PLAYABLE_CALL(AnimationMotionXToDeltaPlayable, SetAbsoluteMotionInternal, "(" REDER_ANIMATION_HANDLE ",System.Boolean)",
                              void(const PlayableHandleABI* handle, bool value));

// ---- RederEngine.Animations.AnimationOffsetPlayable
REDER_ANIMATION_PLAYABLE_CALL(AnimationOffsetPlayable, CreateHandleInternal_Injected,
                              "(" REDER_ANIMATION_GRAPH ",RederEngine.Vector3&,RederEngine.Quaternion&," REDER_ANIMATION_HANDLE ")",
                              bool(const PlayableHandleABI* graph, const Vector3ABI* position, const QuaternionABI* rotation, PlayableHandleABI* handle));
REDER_ANIMATION_PLAYABLE_CALL(AnimationOffsetPlayable, GetPositionInternal_Injected, "(" REDER_ANIMATION_HANDLE ",RederEngine.Vector3&)",
                              void(const PlayableHandleABI* handle, Vector3ABI* position));
REDER_ANIMATION_PLAYABLE_CALL(AnimationOffsetPlayable, GetRotationInternal_Injected, "(" REDER_ANIMATION_HANDLE ",RederEngine.Quaternion&)",
                              void(const PlayableHandleABI* handle, QuaternionABI* rotation));

// ---- RederEngine.Animations.AnimationRemoveScalePlayable
REDER_ANIMATION_PLAYABLE_CALL(AnimationRemoveScalePlayable, CreateHandleInternal_Injected,
                              "(" REDER_ANIMATION_GRAPH "," REDER_ANIMATION_HANDLE ")", bool(const PlayableHandleABI* graph, PlayableHandleABI* handle));

// ---- RederEngine.Animations.AnimationPlayableGraphExtensions and AnimationPlayableOutput
REDER_ANIMATION_PLAYABLE_CALL(AnimationPlayableGraphExtensions, InternalCreateAnimationOutput,
                              "(" REDER_ANIMATION_GRAPH ",System.String," REDER_ANIMATION_OUTPUT ")",
                              bool(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* handle));
REDER_ANIMATION_PLAYABLE_CALL(AnimationPlayableOutput, InternalGetTarget, "(" REDER_ANIMATION_OUTPUT ")", System::Object*(const PlayableHandleABI* output));
REDER_ANIMATION_PLAYABLE_CALL(AnimationPlayableOutput, InternalSetTarget, "(" REDER_ANIMATION_OUTPUT ",RederEngine.Animator)",
                              void(const PlayableHandleABI* output, System::Object* target));

// ---- RederEngine.Animations.AnimationPlayableExtensions: the clip animates the fields of the
// playable's script object (null drops the clip).
REDER_ANIMATION_PLAYABLE_CALL(AnimationPlayableExtensions, SetAnimatedPropertiesInternal, "(" REDER_ANIMATION_HANDLE ",RederEngine.AnimationClip)",
                              void(const PlayableHandleABI* handle, System::Object* clip));

#undef REDER_ANIMATION_PLAYABLE_CALL
} // namespace icall
