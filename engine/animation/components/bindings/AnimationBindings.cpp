#include "engine/animation/components/bindings/AnimationBindings.h"

#include <cstring>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorControllerGraph.h"
#include "engine/animation/components/MonoBehaviourPropertyBinding.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/components/StateMachineBehaviourMessages.h"
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/animation/components/bindings/AnimationPlayableBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace animation_bindings
{
using namespace icall;

Animation& SelfAnimation(System::Object* self)
{
    return GetNativeSelf<Animation>(self);
}

// The wrapper's native pointer is the address of the state's handle, which the state derives from.
AnimationState* WrappedState(System::Object* wrapper)
{
    ManagedObjectHandle* handle = static_cast<ManagedObjectHandle*>(GetCachedPtr(wrapper));
    return handle != nullptr ? static_cast<AnimationState*>(handle) : nullptr;
}

AnimationState& SelfState(System::Object* self)
{
    AnimationState* state = self != nullptr ? WrappedState(self) : nullptr;
    if (state == nullptr)
        ThrowManagedException(MakeNullReferenceExceptionWithMessage("GetRef"));
    return *state;
}

// The state's wrapper, made on first request and held by the state's strong handle until it goes.
System::Object* StateWrapper(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    ManagedClass* klass = FindManagedClass("RederEngine.AnimationModule.dll", "RederEngine", "AnimationState");
    return klass != nullptr ? GetOrCreateTrackedReferenceObject(state, klass) : nullptr;
}

System::Object* WrapperOf(AnimationState& state)
{
    return StateWrapper(&state);
}

void ReleaseWrapper(AnimationState& state)
{
    if (System::Object* wrapper = GetManagedObjectOfHandle(state))
        SetCachedPtr(wrapper, nullptr);
    state.Release();
}

// ---- Animation
System::Object* GetClip(System::Object* self)
{
    return ToManaged(SelfAnimation(self).GetClip());
}
void Stop(System::Object* self)
{
    SelfAnimation(self).Stop();
}
bool GetIsPlaying(System::Object* self)
{
    return SelfAnimation(self).IsPlaying();
}
bool Play(System::Object* self, ManagedStringRef name, int32_t mode)
{
    Animation& animation = SelfAnimation(self);
    ManagedStringArgument text(name);
    return animation.Play(text.Text(), mode);
}
void CrossFade(System::Object* self, ManagedStringRef name, float fadeLength, int32_t mode)
{
    Animation& animation = SelfAnimation(self);
    ManagedStringArgument text(name);
    animation.CrossFade(text.Text(), fadeLength, mode);
}
System::Object* CrossFadeQueued(System::Object* self, ManagedStringRef name, float fadeLength, int32_t queue, int32_t mode)
{
    Animation& animation = SelfAnimation(self);
    ManagedStringArgument text(name);
    return StateWrapper(animation.CrossFadeQueued(text.Text(), fadeLength, queue, mode));
}
bool PlayDefaultAnimation(System::Object* self, int32_t mode)
{
    return SelfAnimation(self).PlayDefaultAnimation(mode);
}
System::Object* GetState(System::Object* self, ManagedStringRef name)
{
    Animation& animation = SelfAnimation(self);
    ManagedStringArgument text(name);
    return StateWrapper(animation.GetState(text.Text()));
}
System::Object* GetStateAtIndex(System::Object* self, int32_t index)
{
    AnimationState* state = SelfAnimation(self).GetStateAtIndex(index);
    if (state == nullptr)
        ThrowManagedException(MakeRederException("Animation State out of bounds!"));
    return StateWrapper(state);
}
int32_t GetStateCount(System::Object* self)
{
    return SelfAnimation(self).GetStateCount();
}

// ---- AnimationState
float GetTime(System::Object* self)
{
    return float(SelfState(self).m_Time);
}
void SetTime(System::Object* self, float value)
{
    SelfState(self).SetTime(value);
}
float GetSpeed(System::Object* self)
{
    return SelfState(self).m_Speed;
}
void SetSpeed(System::Object* self, float value)
{
    SelfState(self).SetSpeed(value);
}
float GetLength(System::Object* self)
{
    return SelfState(self).m_StopTime;
}

// ---- Animator
Animator& SelfAnimator(System::Object* self)
{
    return GetNativeSelf<Animator>(self);
}
int32_t StringToHash(ManagedStringRef name)
{
    ManagedStringArgument text(name);
    return Animator::StringToHash(text.CString());
}
// A set that failed warns with the name as given.
void SetParameter(System::Object* self, ManagedStringRef name, bool value)
{
    Animator& animator = SelfAnimator(self);
    ManagedStringArgument text(name);
    const int32_t status = animator.SetBoolById(Animator::StringToHash(text.CString()), value);
    if (status != kParameterDone)
        Animator::ValidateParameter(status, text.Text().c_str());
}
void SetBoolString(System::Object* self, ManagedStringRef name, bool value)
{
    SetParameter(self, name, value);
}
void SetTriggerString(System::Object* self, ManagedStringRef name)
{
    SetParameter(self, name, true);
}
void ResetTriggerString(System::Object* self, ManagedStringRef name)
{
    SetParameter(self, name, false);
}
float GetAnimatorSpeed(System::Object* self)
{
    return SelfAnimator(self).GetSpeed();
}
void SetAnimatorSpeed(System::Object* self, float value)
{
    SelfAnimator(self).SetSpeed(value);
}
int32_t GetLayerCount(System::Object* self)
{
    return SelfAnimator(self).GetLayerCount();
}
float GetLayerWeight(System::Object* self, int32_t layer)
{
    return SelfAnimator(self).GetLayerWeight(layer);
}
void PlayState(System::Object* self, int32_t stateHash, int32_t layer, float time)
{
    SelfAnimator(self).Play(layer, stateHash, time);
}
void CrossFadeState(System::Object* self, int32_t stateHash, float duration, int32_t layer, float timeOffset, float transitionTime)
{
    SelfAnimator(self).CrossFade(layer, stateHash, timeOffset, duration, transitionTime);
}
bool GetIsInitialized(System::Object* self)
{
    return SelfAnimator(self).IsInitialized();
}
bool GetHasBoundPlayables(System::Object* self)
{
    return SelfAnimator(self).HasBoundPlayables();
}
System::Object* GetRuntimeAnimatorController(System::Object* self)
{
    return ToManaged(SelfAnimator(self).GetController());
}
bool GetAnimatorStateInfo(System::Object* self, int32_t layer, int32_t which, void* info)
{
    // A query that finds nothing leaves the caller's record as it was.
    AnimatorStateInfo state;
    const bool found = SelfAnimator(self).GetAnimatorStateInfo(layer, which, state);
    if (found)
        std::memcpy(info, &state, sizeof state);
    return found;
}
bool GetHasRootMotion(System::Object* self) { return SelfAnimator(self).HasRootMotion(); }
// An empty array without a controller playable or when the layer has none to give.
System::ArrayBase* ClipInfoArray(System::Object* self, int32_t layer, bool current)
{
    Animator& animator = SelfAnimator(self);
    dynamic_array<AnimatorClipInfo> list(kMemTempAlloc);
    GetAnimatorClipInfo(animator, layer, current, list);
    ManagedClass* element = FindManagedClass("RederEngine.AnimationModule.dll", "RederEngine", "AnimatorClipInfo");
    if (element == nullptr)
        return nullptr;
    System::ArrayBase* array = NewManagedArray(element, uint32_t(list.size()));
    if (!list.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, int32_t(sizeof(AnimatorClipInfo))), list.data(), list.size() * sizeof(AnimatorClipInfo));
    return array;
}
System::ArrayBase* GetCurrentAnimatorClipInfo(System::Object* self, int32_t layer)
{
    return ClipInfoArray(self, layer, true);
}
System::ArrayBase* GetNextAnimatorClipInfo(System::Object* self, int32_t layer)
{
    return ClipInfoArray(self, layer, false);
}
bool GetStabilizeFeet(System::Object* self)
{
    return SelfAnimator(self).GetStabilizeFeet();
}
void SetStabilizeFeet(System::Object* self, bool value)
{
    SelfAnimator(self).SetStabilizeFeet(value);
}
Vector3ABI ToAbi(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
QuaternionABI ToAbi(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
void GetGoalPosition(System::Object* self, int32_t goal, Vector3ABI* position)
{
    *position = ToAbi(SelfAnimator(self).GetGoalPosition(goal));
}
void SetGoalPosition(System::Object* self, int32_t goal, const Vector3ABI* position)
{
    SelfAnimator(self).SetGoalPosition(goal, Vector3f(position->x, position->y, position->z));
}
void GetGoalRotation(System::Object* self, int32_t goal, QuaternionABI* rotation)
{
    *rotation = ToAbi(SelfAnimator(self).GetGoalRotation(goal));
}
void SetGoalRotation(System::Object* self, int32_t goal, const QuaternionABI* rotation)
{
    SelfAnimator(self).SetGoalRotation(goal, Quaternionf(rotation->x, rotation->y, rotation->z, rotation->w));
}
float GetGoalWeightPosition(System::Object* self, int32_t goal)
{
    return SelfAnimator(self).GetGoalWeightPosition(goal);
}
void SetGoalWeightPosition(System::Object* self, int32_t goal, float weight)
{
    SelfAnimator(self).SetGoalWeightPosition(goal, weight);
}
float GetGoalWeightRotation(System::Object* self, int32_t goal)
{
    return SelfAnimator(self).GetGoalWeightRotation(goal);
}
void SetGoalWeightRotation(System::Object* self, int32_t goal, float weight)
{
    SelfAnimator(self).SetGoalWeightRotation(goal, weight);
}
void SetLookAtPosition(System::Object* self, const Vector3ABI* position)
{
    SelfAnimator(self).SetLookAtPosition(Vector3f(position->x, position->y, position->z));
}
void SetLookAtWeight(System::Object* self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    SelfAnimator(self).SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}
void GetBodyPosition(System::Object* self, Vector3ABI* position)
{
    *position = ToAbi(SelfAnimator(self).GetBodyPosition());
}
void SetBodyPosition(System::Object* self, const Vector3ABI* position)
{
    SelfAnimator(self).SetBodyPosition(Vector3f(position->x, position->y, position->z));
}
void GetBodyRotation(System::Object* self, QuaternionABI* rotation)
{
    *rotation = ToAbi(SelfAnimator(self).GetBodyRotation());
}
void SetBodyRotation(System::Object* self, const QuaternionABI* rotation)
{
    SelfAnimator(self).SetBodyRotation(Quaternionf(rotation->x, rotation->y, rotation->z, rotation->w));
}
System::Object* InstanceIDToAnimationClipPPtr(int32_t instanceID)
{
    return ToManaged(dynamic_cast<AnimationClip*>(PPtr<Object>::FromInstanceID(instanceID).Resolve()));
}

// ---- AnimationClip and Motion
void CreateClipFromScript(System::Object* self)
{
    AnimationClip* clip = NewObject<AnimationClip>(kMemBaseObject);
    clip->ResetToDefaults();
    BindManagedObjectToNative(self, clip);
    clip->AwakeAfterLoad(kAwakeAfterCreation);
}
AnimationClip& SelfClip(System::Object* self)
{
    return GetNativeSelf<AnimationClip>(self);
}
float GetClipLength(System::Object* self)
{
    return SelfClip(self).GetLength();
}
float GetClipFrameRate(System::Object* self)
{
    return SelfClip(self).GetSampleRate();
}
bool GetClipLegacy(System::Object* self)
{
    return SelfClip(self).IsLegacy();
}
bool GetClipEmpty(System::Object* self)
{
    return SelfClip(self).IsEmpty();
}
bool GetClipHasGenericRootTransform(System::Object* self)
{
    return SelfClip(self).HasGenericRootTransform();
}
bool GetClipHasMotionCurves(System::Object* self)
{
    return SelfClip(self).HasMotionCurves();
}
bool GetClipHasRootCurves(System::Object* self)
{
    return SelfClip(self).HasRootCurves();
}
// Motion the root takes: the muscle clip's motion or root curves.
bool GetClipHasRootMotion(System::Object* self)
{
    AnimationClip& clip = SelfClip(self);
    return clip.HasMotionCurves() || clip.HasRootCurves();
}
bool GetMotionIsLooping(System::Object* self)
{
    return GetNativeSelf<Motion>(self).IsLooping();
}
} // namespace animation_bindings

void RegisterAnimationInternalCalls()
{
    using namespace animation_bindings;
    RegisterInternalCall<icall::Animation_get_clip>(&GetClip);
    RegisterInternalCall<icall::Animation_INTERNAL_CALL_Stop>(&Stop);
    RegisterInternalCall<icall::Animation_get_isPlaying>(&GetIsPlaying);
    RegisterInternalCall<icall::Animation_Play>(&Play);
    RegisterInternalCall<icall::Animation_CrossFade>(&CrossFade);
    RegisterInternalCall<icall::Animation_CrossFadeQueued>(&CrossFadeQueued);
    RegisterInternalCall<icall::Animation_PlayDefaultAnimation>(&PlayDefaultAnimation);
    RegisterInternalCall<icall::Animation_GetState>(&GetState);
    RegisterInternalCall<icall::Animation_GetStateAtIndex>(&GetStateAtIndex);
    RegisterInternalCall<icall::Animation_GetStateCount>(&GetStateCount);
}

void RegisterAnimationStateInternalCalls()
{
    using namespace animation_bindings;
    RegisterInternalCall<icall::AnimationState_get_time>(&GetTime);
    RegisterInternalCall<icall::AnimationState_set_time>(&SetTime);
    RegisterInternalCall<icall::AnimationState_get_speed>(&GetSpeed);
    RegisterInternalCall<icall::AnimationState_set_speed>(&SetSpeed);
    RegisterInternalCall<icall::AnimationState_get_length>(&GetLength);
}

void RegisterAnimatorInternalCalls()
{
    using namespace animation_bindings;
    RegisterInternalCall<icall::Animator_StringToHash>(&StringToHash);
    RegisterInternalCall<icall::Animator_SetBoolString>(&SetBoolString);
    RegisterInternalCall<icall::Animator_SetTriggerString>(&SetTriggerString);
    RegisterInternalCall<icall::Animator_ResetTriggerString>(&ResetTriggerString);
    RegisterInternalCall<icall::Animator_get_speed>(&GetAnimatorSpeed);
    RegisterInternalCall<icall::Animator_set_speed>(&SetAnimatorSpeed);
    RegisterInternalCall<icall::Animator_get_layerCount>(&GetLayerCount);
    RegisterInternalCall<icall::Animator_GetLayerWeight>(&GetLayerWeight);
    RegisterInternalCall<icall::Animator_Play>(&PlayState);
    RegisterInternalCall<icall::Animator_CrossFade>(&CrossFadeState);
    RegisterInternalCall<icall::Animator_get_isInitialized>(&GetIsInitialized);
    RegisterInternalCall<icall::Animator_get_hasBoundPlayables>(&GetHasBoundPlayables);
    RegisterInternalCall<icall::Animator_get_runtimeAnimatorController>(&GetRuntimeAnimatorController);
    RegisterInternalCall<icall::Animator_GetAnimatorStateInfo>(&GetAnimatorStateInfo);
    RegisterInternalCall<icall::Animator_get_hasRootMotion>(&GetHasRootMotion);
    RegisterInternalCall<icall::Animator_GetCurrentAnimatorClipInfo>(&GetCurrentAnimatorClipInfo);
    RegisterInternalCall<icall::Animator_GetNextAnimatorClipInfo>(&GetNextAnimatorClipInfo);
    RegisterInternalCall<icall::Animator_get_stabilizeFeet>(&GetStabilizeFeet);
    RegisterInternalCall<icall::Animator_set_stabilizeFeet>(&SetStabilizeFeet);
    RegisterInternalCall<icall::Animator_GetGoalPosition_Injected>(&GetGoalPosition);
    RegisterInternalCall<icall::Animator_SetGoalPosition_Injected>(&SetGoalPosition);
    RegisterInternalCall<icall::Animator_GetGoalRotation_Injected>(&GetGoalRotation);
    RegisterInternalCall<icall::Animator_SetGoalRotation_Injected>(&SetGoalRotation);
    RegisterInternalCall<icall::Animator_GetGoalWeightPosition>(&GetGoalWeightPosition);
    RegisterInternalCall<icall::Animator_SetGoalWeightPosition>(&SetGoalWeightPosition);
    RegisterInternalCall<icall::Animator_GetGoalWeightRotation>(&GetGoalWeightRotation);
    RegisterInternalCall<icall::Animator_SetGoalWeightRotation>(&SetGoalWeightRotation);
    RegisterInternalCall<icall::Animator_SetLookAtPositionInternal_Injected>(&SetLookAtPosition);
    RegisterInternalCall<icall::Animator_SetLookAtWeightInternal>(&SetLookAtWeight);
    RegisterInternalCall<icall::Animator_get_bodyPositionInternal_Injected>(&GetBodyPosition);
    RegisterInternalCall<icall::Animator_set_bodyPositionInternal_Injected>(&SetBodyPosition);
    RegisterInternalCall<icall::Animator_get_bodyRotationInternal_Injected>(&GetBodyRotation);
    RegisterInternalCall<icall::Animator_set_bodyRotationInternal_Injected>(&SetBodyRotation);
}

void RegisterAnimatorClipInfoInternalCalls()
{
    RegisterInternalCall<icall::AnimatorClipInfo_InstanceIDToAnimationClipPPtr>(&animation_bindings::InstanceIDToAnimationClipPPtr);
}

void RegisterAnimationClipInternalCalls()
{
    using namespace animation_bindings;
    RegisterInternalCall<icall::AnimationClip_Internal_CreateAnimationClip>(&CreateClipFromScript);
    RegisterInternalCall<icall::AnimationClip_get_length>(&GetClipLength);
    RegisterInternalCall<icall::AnimationClip_get_frameRate>(&GetClipFrameRate);
    RegisterInternalCall<icall::AnimationClip_get_legacy>(&GetClipLegacy);
    RegisterInternalCall<icall::AnimationClip_get_empty>(&GetClipEmpty);
    RegisterInternalCall<icall::AnimationClip_get_hasGenericRootTransform>(&GetClipHasGenericRootTransform);
    RegisterInternalCall<icall::AnimationClip_get_hasMotionCurves>(&GetClipHasMotionCurves);
    RegisterInternalCall<icall::AnimationClip_get_hasRootCurves>(&GetClipHasRootCurves);
    RegisterInternalCall<icall::AnimationClip_get_hasRootMotion>(&GetClipHasRootMotion);
}

void RegisterMotionInternalCalls()
{
    RegisterInternalCall<icall::Motion_get_isLooping>(&animation_bindings::GetMotionIsLooping);
}

const InternalCallClassEntry kAnimationBindingClasses[] = {
    {"RederEngine.Animation", &RegisterAnimationInternalCalls},
    {"RederEngine.AnimationState", &RegisterAnimationStateInternalCalls},
    {"RederEngine.Animator", &RegisterAnimatorInternalCalls},
    {"RederEngine.AnimatorClipInfo", &RegisterAnimatorClipInfoInternalCalls},
    {"RederEngine.AnimationClip", &RegisterAnimationClipInternalCalls},
    {"RederEngine.Motion", &RegisterMotionInternalCalls},
    {"RederEngine.Animations.AnimationClipPlayable", &RegisterAnimationClipPlayableInternalCalls},
    {"RederEngine.Animations.AnimationMixerPlayable", &RegisterAnimationMixerPlayableInternalCalls},
    {"RederEngine.Animations.AnimationMotionXToDeltaPlayable", &RegisterAnimationMotionPlayableInternalCalls},
    {"RederEngine.Animations.AnimationPlayableOutput", &RegisterAnimationPlayableOutputInternalCalls},
};
const size_t kAnimationBindingClassCount = std::size(kAnimationBindingClasses);

void RegisterAnimationModule()
{
    InitializeLegacyAnimationModule();
    CreateAnimationModule();
    InstallMonoBehaviourPropertyBinding();
    RegisterStateMachineBehaviourMessages();
    SetAnimationStateWrappers(&animation_bindings::WrapperOf, &animation_bindings::ReleaseWrapper);
}

void CleanupAnimationModule()
{
    SetAnimationStateWrappers(nullptr, nullptr);
    UninstallMonoBehaviourPropertyBinding();
    DestroyAnimationModule();
    CleanupLegacyAnimationModule();
}
