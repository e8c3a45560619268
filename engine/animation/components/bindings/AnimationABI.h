// Internal calls of the animation module (RederEngine.Animation, RederEngine.AnimationState and
// RederEngine.Animator). A state reaches scripts as a wrapper whose first field holds the
// native state's address; the address is cleared when the state goes away, and calls through such
// a wrapper raise System.NullReferenceException ("GetRef").
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
class ArrayBase;
} // namespace System

namespace icall
{
#define REDER_ANIMATION_CALL(Class, Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, Parameters, __VA_ARGS__)

// ---- RederEngine.Animation
REDER_ANIMATION_CALL(Animation, get_clip, "()", System::Object*(System::Object* self));
REDER_ANIMATION_CALL(Animation, INTERNAL_CALL_Stop, "(RederEngine.Animation)", void(System::Object* self));
REDER_ANIMATION_CALL(Animation, get_isPlaying, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(Animation, Play, "(System.String,RederEngine.PlayMode)", bool(System::Object* self, ManagedStringRef name, int32_t mode));
REDER_ANIMATION_CALL(Animation, CrossFade, "(System.String,System.Single,RederEngine.PlayMode)",
                     void(System::Object* self, ManagedStringRef name, float fadeLength, int32_t mode));
REDER_ANIMATION_CALL(Animation, CrossFadeQueued, "(System.String,System.Single,RederEngine.QueueMode,RederEngine.PlayMode)",
                     System::Object*(System::Object* self, ManagedStringRef name, float fadeLength, int32_t queue, int32_t mode));
REDER_ANIMATION_CALL(Animation, PlayDefaultAnimation, "(RederEngine.PlayMode)", bool(System::Object* self, int32_t mode));
REDER_ANIMATION_CALL(Animation, GetState, "(System.String)", System::Object*(System::Object* self, ManagedStringRef name));
REDER_ANIMATION_CALL(Animation, GetStateAtIndex, "(System.Int32)", System::Object*(System::Object* self, int32_t index));
REDER_ANIMATION_CALL(Animation, GetStateCount, "()", int32_t(System::Object* self));

// ---- RederEngine.AnimationState
REDER_ANIMATION_CALL(AnimationState, get_time, "()", float(System::Object* self));
REDER_ANIMATION_CALL(AnimationState, set_time, "(System.Single)", void(System::Object* self, float value));
REDER_ANIMATION_CALL(AnimationState, get_speed, "()", float(System::Object* self));
REDER_ANIMATION_CALL(AnimationState, set_speed, "(System.Single)", void(System::Object* self, float value));
REDER_ANIMATION_CALL(AnimationState, get_length, "()", float(System::Object* self));
// ---- RederEngine.Animator
REDER_ANIMATION_CALL(Animator, StringToHash, "(System.String)", int32_t(ManagedStringRef name));
REDER_ANIMATION_CALL(Animator, SetBoolString, "(System.String,System.Boolean)", void(System::Object* self, ManagedStringRef name, bool value));
REDER_ANIMATION_CALL(Animator, SetTriggerString, "(System.String)", void(System::Object* self, ManagedStringRef name));
REDER_ANIMATION_CALL(Animator, ResetTriggerString, "(System.String)", void(System::Object* self, ManagedStringRef name));
REDER_ANIMATION_CALL(Animator, get_speed, "()", float(System::Object* self));
REDER_ANIMATION_CALL(Animator, set_speed, "(System.Single)", void(System::Object* self, float value));
REDER_ANIMATION_CALL(Animator, get_layerCount, "()", int32_t(System::Object* self));
REDER_ANIMATION_CALL(Animator, GetLayerWeight, "(System.Int32)", float(System::Object* self, int32_t layer));
REDER_ANIMATION_CALL(Animator, Play, "(System.Int32,System.Int32,System.Single)", void(System::Object* self, int32_t stateHash, int32_t layer, float time));
REDER_ANIMATION_CALL(Animator, CrossFade, "(System.Int32,System.Single,System.Int32,System.Single,System.Single)",
                     void(System::Object* self, int32_t stateHash, float duration, int32_t layer, float timeOffset, float transitionTime));
REDER_ANIMATION_CALL(Animator, get_isInitialized, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(Animator, get_hasBoundPlayables, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(Animator, get_runtimeAnimatorController, "()", System::Object*(System::Object* self));
// info: the 36-byte state block (name, path, full path, normalized time, length, speed, speed
// multiplier, tag, loop); which: 0 current, 1 next.
REDER_ANIMATION_CALL(Animator, GetAnimatorStateInfo, "(System.Int32,RederEngine.StateInfoIndex,RederEngine.AnimatorStateInfo&)",
                     bool(System::Object* self, int32_t layer, int32_t which, void* info));
REDER_ANIMATION_CALL(Animator, get_hasRootMotion, "()", bool(System::Object* self));
// Arrays of AnimatorClipInfo (clip instance ID, weight).
REDER_ANIMATION_CALL(Animator, GetCurrentAnimatorClipInfo, "(System.Int32)", System::ArrayBase*(System::Object* self, int32_t layer));
REDER_ANIMATION_CALL(Animator, GetNextAnimatorClipInfo, "(System.Int32)", System::ArrayBase*(System::Object* self, int32_t layer));
REDER_ANIMATION_CALL(Animator, get_stabilizeFeet, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(Animator, set_stabilizeFeet, "(System.Boolean)", void(System::Object* self, bool value));
// A humanoid's IK goals (goal: RederEngine.AvatarIKGoal, 0 left foot ... 3 right hand), look-at and
// body, valid while the IK messages run; vectors and rotations cross by reference.
REDER_ANIMATION_CALL(Animator, GetGoalPosition_Injected, "(RederEngine.AvatarIKGoal,RederEngine.Vector3&)",
                     void(System::Object* self, int32_t goal, Vector3ABI* position));
REDER_ANIMATION_CALL(Animator, SetGoalPosition_Injected, "(RederEngine.AvatarIKGoal,RederEngine.Vector3&)",
                     void(System::Object* self, int32_t goal, const Vector3ABI* position));
REDER_ANIMATION_CALL(Animator, GetGoalRotation_Injected, "(RederEngine.AvatarIKGoal,RederEngine.Quaternion&)",
                     void(System::Object* self, int32_t goal, QuaternionABI* rotation));
REDER_ANIMATION_CALL(Animator, SetGoalRotation_Injected, "(RederEngine.AvatarIKGoal,RederEngine.Quaternion&)",
                     void(System::Object* self, int32_t goal, const QuaternionABI* rotation));
REDER_ANIMATION_CALL(Animator, GetGoalWeightPosition, "(RederEngine.AvatarIKGoal)", float(System::Object* self, int32_t goal));
REDER_ANIMATION_CALL(Animator, SetGoalWeightPosition, "(RederEngine.AvatarIKGoal,System.Single)", void(System::Object* self, int32_t goal, float weight));
REDER_ANIMATION_CALL(Animator, GetGoalWeightRotation, "(RederEngine.AvatarIKGoal)", float(System::Object* self, int32_t goal));
REDER_ANIMATION_CALL(Animator, SetGoalWeightRotation, "(RederEngine.AvatarIKGoal,System.Single)", void(System::Object* self, int32_t goal, float weight));
REDER_ANIMATION_CALL(Animator, SetLookAtPositionInternal_Injected, "(RederEngine.Vector3&)", void(System::Object* self, const Vector3ABI* position));
REDER_ANIMATION_CALL(Animator, SetLookAtWeightInternal, "(System.Single,System.Single,System.Single,System.Single,System.Single)",
                     void(System::Object* self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight));
REDER_ANIMATION_CALL(Animator, get_bodyPositionInternal_Injected, "(RederEngine.Vector3&)", void(System::Object* self, Vector3ABI* position));
REDER_ANIMATION_CALL(Animator, set_bodyPositionInternal_Injected, "(RederEngine.Vector3&)", void(System::Object* self, const Vector3ABI* position));
REDER_ANIMATION_CALL(Animator, get_bodyRotationInternal_Injected, "(RederEngine.Quaternion&)", void(System::Object* self, QuaternionABI* rotation));
REDER_ANIMATION_CALL(Animator, set_bodyRotationInternal_Injected, "(RederEngine.Quaternion&)",
                     void(System::Object* self, const QuaternionABI* rotation));
REDER_ANIMATION_CALL(AnimatorClipInfo, InstanceIDToAnimationClipPPtr, "(System.Int32)", System::Object*(int32_t instanceID));

// ---- RederEngine.AnimationClip and RederEngine.Motion
// The managed constructor: a new clip bound to the managed object.
REDER_ANIMATION_CALL(AnimationClip, Internal_CreateAnimationClip, "(RederEngine.AnimationClip)", void(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_length, "()", float(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_frameRate, "()", float(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_legacy, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_empty, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_hasGenericRootTransform, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_hasMotionCurves, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_hasRootCurves, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(AnimationClip, get_hasRootMotion, "()", bool(System::Object* self));
REDER_ANIMATION_CALL(Motion, get_isLooping, "()", bool(System::Object* self));
} // namespace icall
