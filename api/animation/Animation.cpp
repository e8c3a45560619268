#include "api/animation/Animation.h"

#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include <bit>
#include <limits>

namespace RederEngine
{
namespace
{
constexpr float kDefaultFadeLength = 0.3f;
} // namespace

void AnimationEvent::ctor()
{
    m_FunctionName = Str("");
    m_StringParameter = Str("");
}

float AnimationState::get_time() { return InternalCall<icall::AnimationState_get_time>()(this); }
void AnimationState::set_time(float value) { InternalCall<icall::AnimationState_set_time>()(this, value); }
float AnimationState::get_speed() { return InternalCall<icall::AnimationState_get_speed>()(this); }
void AnimationState::set_speed(float value) { InternalCall<icall::AnimationState_set_speed>()(this, value); }
float AnimationState::get_length() { return InternalCall<icall::AnimationState_get_length>()(this); }

Ref<AnimationClip> Animation::get_clip()
{
    return Ref<AnimationClip>(static_cast<AnimationClip*>(InternalCall<icall::Animation_get_clip>()(this)));
}
void Animation::Stop() { InternalCall<icall::Animation_INTERNAL_CALL_Stop>()(this); }
bool Animation::get_isPlaying() { return InternalCall<icall::Animation_get_isPlaying>()(this); }
bool Animation::Play() { return Play(PlayMode::StopSameLayer); }
bool Animation::Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
bool Animation::PlayDefaultAnimation(PlayMode mode) { return InternalCall<icall::Animation_PlayDefaultAnimation>()(this, int32_t(mode)); }
bool Animation::Play(Ref<System::String> animation) { return Play(animation, PlayMode::StopSameLayer); }
bool Animation::Play(Ref<System::String> animation, PlayMode mode)
{
    return InternalCall<icall::Animation_Play>()(this, {animation.Get()}, int32_t(mode));
}
void Animation::CrossFade(Ref<System::String> animation, float fadeLength, PlayMode mode)
{
    InternalCall<icall::Animation_CrossFade>()(this, {animation.Get()}, fadeLength, int32_t(mode));
}
void Animation::CrossFade(Ref<System::String> animation, float fadeLength) { CrossFade(animation, fadeLength, PlayMode::StopSameLayer); }
void Animation::CrossFade(Ref<System::String> animation) { CrossFade(animation, kDefaultFadeLength, PlayMode::StopSameLayer); }
Ref<AnimationState> Animation::CrossFadeQueued(Ref<System::String> animation)
{
    return CrossFadeQueued(animation, kDefaultFadeLength, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
}
Ref<AnimationState> Animation::CrossFadeQueued(Ref<System::String> animation, float fadeLength, QueueMode queue, PlayMode mode)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(
        InternalCall<icall::Animation_CrossFadeQueued>()(this, {animation.Get()}, fadeLength, int32_t(queue), int32_t(mode))));
}
Ref<AnimationState> Animation::GetState(Ref<System::String> name)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(InternalCall<icall::Animation_GetState>()(this, {name.Get()})));
}
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(InternalCall<icall::Animation_GetStateAtIndex>()(this, index)));
}
int32_t Animation::GetStateCount() { return InternalCall<icall::Animation_GetStateCount>()(this); }
Ref<System::Collections::IEnumerator> Animation::GetEnumerator() { return New<StateEnumerator>(Ref<Animation>(this)); }

void Animation::StateEnumerator::ctor(Ref<Animation> outer)
{
    m_Outer = outer;
    m_CurrentIndex = -1;
}

bool Animation::StateEnumerator::MoveNext()
{
    const int32_t count = m_Outer->GetStateCount();
    return ++m_CurrentIndex < count;
}

Ref<System::Object> Animation::StateEnumerator::get_Current() { return m_Outer->GetStateAtIndex(m_CurrentIndex); }

int32_t Animator::StringToHash(Ref<System::String> name) { return InternalCall<icall::Animator_StringToHash>()({name.Get()}); }
void Animator::SetBool(Ref<System::String> name, bool value) { InternalCall<icall::Animator_SetBoolString>()(this, {name.Get()}, value); }
void Animator::SetTrigger(Ref<System::String> name) { InternalCall<icall::Animator_SetTriggerString>()(this, {name.Get()}); }
void Animator::ResetTrigger(Ref<System::String> name) { InternalCall<icall::Animator_ResetTriggerString>()(this, {name.Get()}); }
float Animator::get_speed() { return InternalCall<icall::Animator_get_speed>()(this); }
void Animator::set_speed(float value) { InternalCall<icall::Animator_set_speed>()(this, value); }
int32_t Animator::get_layerCount() { return InternalCall<icall::Animator_get_layerCount>()(this); }
float Animator::GetLayerWeight(int32_t layer) { return InternalCall<icall::Animator_GetLayerWeight>()(this, layer); }
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    InternalCall<icall::Animator_Play>()(this, stateNameHash, layer, normalizedTime);
}
void Animator::CrossFade(int32_t stateHashName, float normalizedTransitionDuration, int32_t layer, float normalizedTimeOffset,
                         float normalizedTransitionTime)
{
    InternalCall<icall::Animator_CrossFade>()(this, stateHashName, normalizedTransitionDuration, layer, normalizedTimeOffset, normalizedTransitionTime);
}
bool Animator::get_isInitialized() { return InternalCall<icall::Animator_get_isInitialized>()(this); }
bool Animator::get_hasBoundPlayables() { return InternalCall<icall::Animator_get_hasBoundPlayables>()(this); }
Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return Ref<RuntimeAnimatorController>(static_cast<RuntimeAnimatorController*>(InternalCall<icall::Animator_get_runtimeAnimatorController>()(this)));
}

bool Motion::get_isLooping() { return InternalCall<icall::Motion_get_isLooping>()(this); }
void AnimationClip::ctor() { InternalCall<icall::AnimationClip_Internal_CreateAnimationClip>()(this); }
float AnimationClip::get_length() { return InternalCall<icall::AnimationClip_get_length>()(this); }
float AnimationClip::get_frameRate() { return InternalCall<icall::AnimationClip_get_frameRate>()(this); }
bool AnimationClip::get_legacy() { return InternalCall<icall::AnimationClip_get_legacy>()(this); }
bool AnimationClip::get_empty() { return InternalCall<icall::AnimationClip_get_empty>()(this); }
bool AnimationClip::get_hasGenericRootTransform() { return InternalCall<icall::AnimationClip_get_hasGenericRootTransform>()(this); }
bool AnimationClip::get_hasMotionCurves() { return InternalCall<icall::AnimationClip_get_hasMotionCurves>()(this); }
bool AnimationClip::get_hasRootCurves() { return InternalCall<icall::AnimationClip_get_hasRootCurves>()(this); }
bool AnimationClip::get_hasRootMotion() { return InternalCall<icall::AnimationClip_get_hasRootMotion>()(this); }

bool AnimatorStateInfo::MatchesName(Ref<System::String> name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}
bool AnimatorStateInfo::IsTag(Ref<System::String> tag) const { return Animator::StringToHash(tag) == m_Tag; }

Ref<AnimationClip> AnimatorClipInfo::get_clip() const
{
    if (m_ClipInstanceID == 0)
        return nullptr;
    return Ref<AnimationClip>(static_cast<AnimationClip*>(InternalCall<icall::AnimatorClipInfo_InstanceIDToAnimationClipPPtr>()(m_ClipInstanceID)));
}
Ref<System::Array<AnimatorClipInfo>> Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex)
{
    return static_cast<System::Array<AnimatorClipInfo>*>(InternalCall<icall::Animator_GetCurrentAnimatorClipInfo>()(this, layerIndex));
}
Ref<System::Array<AnimatorClipInfo>> Animator::GetNextAnimatorClipInfo(int32_t layerIndex)
{
    return static_cast<System::Array<AnimatorClipInfo>*>(InternalCall<icall::Animator_GetNextAnimatorClipInfo>()(this, layerIndex));
}
bool Animator::get_hasRootMotion() { return InternalCall<icall::Animator_get_hasRootMotion>()(this); }
AnimatorStateInfo Animator::StateInfo(int32_t layerIndex, StateInfoIndex which)
{
    AnimatorStateInfo info{};
    InternalCall<icall::Animator_GetAnimatorStateInfo>()(this, layerIndex, int32_t(which), &info);
    return info;
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex) { return StateInfo(layerIndex, StateInfoIndex::CurrentState); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex) { return StateInfo(layerIndex, StateInfoIndex::NextState); }
void Animator::Play(Ref<System::String> stateName) { Play(stateName, -1, -std::numeric_limits<float>::infinity()); }
void Animator::Play(Ref<System::String> stateName, int32_t layer, float normalizedTime) { Play(StringToHash(stateName), layer, normalizedTime); }
void Animator::CrossFade(Ref<System::String> stateName, float normalizedTransitionDuration) { CrossFade(stateName, normalizedTransitionDuration, -1); }
void Animator::CrossFade(Ref<System::String> stateName, float normalizedTransitionDuration, int32_t layer, float normalizedTimeOffset,
                         float normalizedTransitionTime)
{
    CrossFade(StringToHash(stateName), normalizedTransitionDuration, layer, normalizedTimeOffset, normalizedTransitionTime);
}
void Animator::CrossFade(Ref<System::String> stateName, float normalizedTransitionDuration, int32_t layer)
{
    CrossFade(StringToHash(stateName), normalizedTransitionDuration, layer, -std::numeric_limits<float>::infinity(), 0.0f);
}

namespace
{
constexpr float kDefaultLookAtBody = 0.0f;
constexpr float kDefaultLookAtHead = 1.0f;
constexpr float kDefaultLookAtEyes = 0.0f;
constexpr float kDefaultLookAtClamp = 0.5f;
} // namespace

bool Animator::get_stabilizeFeet() { return InternalCall<icall::Animator_get_stabilizeFeet>()(this); }
void Animator::set_stabilizeFeet(bool value) { InternalCall<icall::Animator_set_stabilizeFeet>()(this, value); }
Vector3 Animator::GetIKPosition(AvatarIKGoal goal)
{
    icall::Vector3ABI position{};
    InternalCall<icall::Animator_GetGoalPosition_Injected>()(this, int32_t(goal), &position);
    return std::bit_cast<Vector3>(position);
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition)
{
    const icall::Vector3ABI position = std::bit_cast<icall::Vector3ABI>(goalPosition);
    InternalCall<icall::Animator_SetGoalPosition_Injected>()(this, int32_t(goal), &position);
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal)
{
    icall::QuaternionABI rotation{};
    InternalCall<icall::Animator_GetGoalRotation_Injected>()(this, int32_t(goal), &rotation);
    return std::bit_cast<Quaternion>(rotation);
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation)
{
    const icall::QuaternionABI rotation = std::bit_cast<icall::QuaternionABI>(goalRotation);
    InternalCall<icall::Animator_SetGoalRotation_Injected>()(this, int32_t(goal), &rotation);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) { return InternalCall<icall::Animator_GetGoalWeightPosition>()(this, int32_t(goal)); }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value) { InternalCall<icall::Animator_SetGoalWeightPosition>()(this, int32_t(goal), value); }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) { return InternalCall<icall::Animator_GetGoalWeightRotation>()(this, int32_t(goal)); }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value) { InternalCall<icall::Animator_SetGoalWeightRotation>()(this, int32_t(goal), value); }
void Animator::SetLookAtPosition(Vector3 lookAtPosition)
{
    const icall::Vector3ABI position = std::bit_cast<icall::Vector3ABI>(lookAtPosition);
    InternalCall<icall::Animator_SetLookAtPositionInternal_Injected>()(this, &position);
}
void Animator::SetLookAtWeight(float weight) { SetLookAtWeight(weight, kDefaultLookAtBody); }
void Animator::SetLookAtWeight(float weight, float bodyWeight) { SetLookAtWeight(weight, bodyWeight, kDefaultLookAtHead); }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight) { SetLookAtWeight(weight, bodyWeight, headWeight, kDefaultLookAtEyes); }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight)
{
    SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, kDefaultLookAtClamp);
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    InternalCall<icall::Animator_SetLookAtWeightInternal>()(this, weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}
Vector3 Animator::get_bodyPosition()
{
    icall::Vector3ABI position{};
    InternalCall<icall::Animator_get_bodyPositionInternal_Injected>()(this, &position);
    return std::bit_cast<Vector3>(position);
}
void Animator::set_bodyPosition(Vector3 value)
{
    const icall::Vector3ABI position = std::bit_cast<icall::Vector3ABI>(value);
    InternalCall<icall::Animator_set_bodyPositionInternal_Injected>()(this, &position);
}
Quaternion Animator::get_bodyRotation()
{
    icall::QuaternionABI rotation{};
    InternalCall<icall::Animator_get_bodyRotationInternal_Injected>()(this, &rotation);
    return std::bit_cast<Quaternion>(rotation);
}
void Animator::set_bodyRotation(Quaternion value)
{
    const icall::QuaternionABI rotation = std::bit_cast<icall::QuaternionABI>(value);
    InternalCall<icall::Animator_set_bodyRotationInternal_Injected>()(this, &rotation);
}

REDER_CLASS_BEGIN(RuntimeAnimatorController, "RederEngine", "RuntimeAnimatorController")
REDER_CLASS_END()

void AnimatorOverrideController::OnInvalidateOverrideController()
{
    if (Ref<DirtyCallback> callback = dirtyCallback; callback.Get())
        callback->Invoke();
}

REDER_CLASS_BEGIN(AnimatorOverrideController::DirtyCallback, "RederEngine", "DirtyCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatorOverrideController, "RederEngine", "AnimatorOverrideController")
    REDER_NESTED(DirtyCallback);
    REDER_FIELD(dirtyCallback);
    REDER_METHOD(OnInvalidateOverrideController);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AvatarMask, "RederEngine", "AvatarMask")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Animator, "RederEngine", "Animator")
    REDER_METHOD(StringToHash);
    REDER_METHOD(SetBool);
    REDER_METHOD(SetTrigger);
    REDER_METHOD(ResetTrigger);
    REDER_METHOD(get_speed);
    REDER_METHOD(set_speed);
    REDER_METHOD(get_layerCount);
    REDER_METHOD(GetLayerWeight);
    REDER_METHOD_SIGNATURE(Play, void(int32_t, int32_t, float));
    REDER_METHOD_SIGNATURE(Play, void(Ref<System::String>));
    REDER_METHOD_SIGNATURE(Play, void(Ref<System::String>, int32_t, float));
    REDER_METHOD_SIGNATURE(CrossFade, void(int32_t, float, int32_t, float, float));
    REDER_METHOD_SIGNATURE(CrossFade, void(Ref<System::String>, float));
    REDER_METHOD_SIGNATURE(CrossFade, void(Ref<System::String>, float, int32_t));
    REDER_METHOD_SIGNATURE(CrossFade, void(Ref<System::String>, float, int32_t, float, float));
    REDER_METHOD(get_isInitialized);
    REDER_METHOD(get_hasBoundPlayables);
    REDER_METHOD(get_runtimeAnimatorController);
    REDER_METHOD(get_hasRootMotion);
    REDER_METHOD(GetCurrentAnimatorStateInfo);
    REDER_METHOD(GetNextAnimatorStateInfo);
    REDER_METHOD(GetCurrentAnimatorClipInfo);
    REDER_METHOD(GetNextAnimatorClipInfo);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetCurrentAnimatorClipInfo);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetNextAnimatorClipInfo);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetAnimatorStateInfo);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_hasRootMotion);
    REDER_INTERNAL_CALL_SITE(icall::Animator_StringToHash);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetBoolString);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetTriggerString);
    REDER_INTERNAL_CALL_SITE(icall::Animator_ResetTriggerString);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_speed);
    REDER_INTERNAL_CALL_SITE(icall::Animator_set_speed);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_layerCount);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetLayerWeight);
    REDER_INTERNAL_CALL_SITE(icall::Animator_Play);
    REDER_INTERNAL_CALL_SITE(icall::Animator_CrossFade);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_isInitialized);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_hasBoundPlayables);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_runtimeAnimatorController);
    REDER_METHOD(get_stabilizeFeet);
    REDER_METHOD(set_stabilizeFeet);
    REDER_METHOD(GetIKPosition);
    REDER_METHOD(SetIKPosition);
    REDER_METHOD(GetIKRotation);
    REDER_METHOD(SetIKRotation);
    REDER_METHOD(GetIKPositionWeight);
    REDER_METHOD(SetIKPositionWeight);
    REDER_METHOD(GetIKRotationWeight);
    REDER_METHOD(SetIKRotationWeight);
    REDER_METHOD(SetLookAtPosition);
    REDER_METHOD_SIGNATURE(SetLookAtWeight, void(float));
    REDER_METHOD_SIGNATURE(SetLookAtWeight, void(float, float));
    REDER_METHOD_SIGNATURE(SetLookAtWeight, void(float, float, float));
    REDER_METHOD_SIGNATURE(SetLookAtWeight, void(float, float, float, float));
    REDER_METHOD_SIGNATURE(SetLookAtWeight, void(float, float, float, float, float));
    REDER_METHOD(get_bodyPosition);
    REDER_METHOD(set_bodyPosition);
    REDER_METHOD(get_bodyRotation);
    REDER_METHOD(set_bodyRotation);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_stabilizeFeet);
    REDER_INTERNAL_CALL_SITE(icall::Animator_set_stabilizeFeet);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetGoalPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetGoalPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetGoalRotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetGoalRotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetGoalWeightPosition);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetGoalWeightPosition);
    REDER_INTERNAL_CALL_SITE(icall::Animator_GetGoalWeightRotation);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetGoalWeightRotation);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetLookAtPositionInternal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_SetLookAtWeightInternal);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_bodyPositionInternal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_set_bodyPositionInternal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_get_bodyRotationInternal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Animator_set_bodyRotationInternal_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StateMachineBehaviour, "RederEngine", "StateMachineBehaviour")
    using Playable = StateMachineBehaviour::ControllerPlayable;
    REDER_METHOD_SIGNATURE(OnStateEnter, void(Ref<Animator>, AnimatorStateInfo, int32_t));
    REDER_METHOD_SIGNATURE(OnStateUpdate, void(Ref<Animator>, AnimatorStateInfo, int32_t));
    REDER_METHOD_SIGNATURE(OnStateExit, void(Ref<Animator>, AnimatorStateInfo, int32_t));
    REDER_METHOD_SIGNATURE(OnStateMove, void(Ref<Animator>, AnimatorStateInfo, int32_t));
    REDER_METHOD_SIGNATURE(OnStateIK, void(Ref<Animator>, AnimatorStateInfo, int32_t));
    REDER_METHOD_SIGNATURE(OnStateMachineEnter, void(Ref<Animator>, int32_t));
    REDER_METHOD_SIGNATURE(OnStateMachineExit, void(Ref<Animator>, int32_t));
    REDER_METHOD_SIGNATURE(OnStateEnter, void(Ref<Animator>, AnimatorStateInfo, int32_t, Playable));
    REDER_METHOD_SIGNATURE(OnStateUpdate, void(Ref<Animator>, AnimatorStateInfo, int32_t, Playable));
    REDER_METHOD_SIGNATURE(OnStateExit, void(Ref<Animator>, AnimatorStateInfo, int32_t, Playable));
    REDER_METHOD_SIGNATURE(OnStateMove, void(Ref<Animator>, AnimatorStateInfo, int32_t, Playable));
    REDER_METHOD_SIGNATURE(OnStateIK, void(Ref<Animator>, AnimatorStateInfo, int32_t, Playable));
    REDER_METHOD_SIGNATURE(OnStateMachineEnter, void(Ref<Animator>, int32_t, Playable));
    REDER_METHOD_SIGNATURE(OnStateMachineExit, void(Ref<Animator>, int32_t, Playable));
REDER_CLASS_END()

REDER_CLASS_BEGIN(SharedBetweenAnimatorsAttribute, "RederEngine", "SharedBetweenAnimatorsAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Motion, "RederEngine", "Motion")
    REDER_METHOD(get_isLooping);
    REDER_INTERNAL_CALL_SITE(icall::Motion_get_isLooping);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationClip, "RederEngine", "AnimationClip")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_length);
    REDER_METHOD(get_frameRate);
    REDER_METHOD(get_legacy);
    REDER_METHOD(get_empty);
    REDER_METHOD(get_hasGenericRootTransform);
    REDER_METHOD(get_hasMotionCurves);
    REDER_METHOD(get_hasRootCurves);
    REDER_METHOD(get_hasRootMotion);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_Internal_CreateAnimationClip);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_length);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_frameRate);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_legacy);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_empty);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_hasGenericRootTransform);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_hasMotionCurves);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_hasRootCurves);
    REDER_INTERNAL_CALL_SITE(icall::AnimationClip_get_hasRootMotion);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationState, "RederEngine", "AnimationState")
    REDER_METHOD(get_time);
    REDER_METHOD(set_time);
    REDER_METHOD(get_speed);
    REDER_METHOD(set_speed);
    REDER_METHOD(get_length);
    REDER_INTERNAL_CALL_SITE(icall::AnimationState_get_time);
    REDER_INTERNAL_CALL_SITE(icall::AnimationState_set_time);
    REDER_INTERNAL_CALL_SITE(icall::AnimationState_get_speed);
    REDER_INTERNAL_CALL_SITE(icall::AnimationState_set_speed);
    REDER_INTERNAL_CALL_SITE(icall::AnimationState_get_length);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationEvent, "RederEngine", "AnimationEvent")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_Time);
    REDER_FIELD(m_FunctionName);
    REDER_FIELD(m_StringParameter);
    REDER_FIELD(m_ObjectReferenceParameter);
    REDER_FIELD(m_FloatParameter);
    REDER_FIELD(m_IntParameter);
    REDER_FIELD(m_MessageOptions);
    REDER_FIELD(m_Source);
    REDER_FIELD(m_StateSender);
    REDER_FIELD(m_AnimatorStateInfo);
    REDER_FIELD(m_AnimatorClipInfo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Animation::StateEnumerator, "RederEngine", "StateEnumerator")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_CONSTRUCTOR(void(Ref<Animation>));
    REDER_FIELD_ACCESS(m_Outer, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CurrentIndex, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Animation, "RederEngine", "Animation")
    REDER_NESTED(StateEnumerator);
    REDER_METHOD(get_clip);
    REDER_METHOD(Stop);
    REDER_METHOD(get_isPlaying);
    REDER_METHOD_SIGNATURE(Play, bool());
    REDER_METHOD_SIGNATURE(Play, bool(PlayMode));
    REDER_METHOD_SIGNATURE(Play, bool(Ref<System::String>));
    REDER_METHOD_SIGNATURE(Play, bool(Ref<System::String>, PlayMode));
    REDER_METHOD(PlayDefaultAnimation);
    REDER_METHOD_SIGNATURE(CrossFade, void(Ref<System::String>, float, PlayMode));
    REDER_METHOD_SIGNATURE(CrossFade, void(Ref<System::String>, float));
    REDER_METHOD_SIGNATURE(CrossFade, void(Ref<System::String>));
    REDER_METHOD_SIGNATURE(CrossFadeQueued, Ref<AnimationState>(Ref<System::String>, float, QueueMode, PlayMode));
    REDER_METHOD_SIGNATURE(CrossFadeQueued, Ref<AnimationState>(Ref<System::String>));
    REDER_METHOD(get_Item);
    REDER_METHOD(GetState);
    REDER_METHOD(GetClipCount);
    REDER_METHOD(GetStateAtIndex);
    REDER_METHOD(GetStateCount);
    REDER_METHOD(GetEnumerator);
    REDER_INTERNAL_CALL_SITE(icall::Animation_get_clip);
    REDER_INTERNAL_CALL_SITE(icall::Animation_INTERNAL_CALL_Stop);
    REDER_INTERNAL_CALL_SITE(icall::Animation_get_isPlaying);
    REDER_INTERNAL_CALL_SITE(icall::Animation_Play);
    REDER_INTERNAL_CALL_SITE(icall::Animation_CrossFade);
    REDER_INTERNAL_CALL_SITE(icall::Animation_CrossFadeQueued);
    REDER_INTERNAL_CALL_SITE(icall::Animation_PlayDefaultAnimation);
    REDER_INTERNAL_CALL_SITE(icall::Animation_GetState);
    REDER_INTERNAL_CALL_SITE(icall::Animation_GetStateAtIndex);
    REDER_INTERNAL_CALL_SITE(icall::Animation_GetStateCount);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::AnimatorStateInfo, "RederEngine", "AnimatorStateInfo")
    d.PointerFree();
    REDER_FIELD(m_Name);
    REDER_FIELD(m_Path);
    REDER_FIELD(m_FullPath);
    REDER_FIELD(m_NormalizedTime);
    REDER_FIELD(m_Length);
    REDER_FIELD(m_Speed);
    REDER_FIELD(m_SpeedMultiplier);
    REDER_FIELD(m_Tag);
    REDER_FIELD(m_Loop);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Animations::AnimatorControllerPlayable, "RederEngine.Animations", "AnimatorControllerPlayable")
    d.PointerFree();
    REDER_FIELD(m_Handle);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle));
    REDER_METHOD(SetHandle);
    REDER_METHOD(GetHandle);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::PlayMode, "RederEngine", "PlayMode")
    REDER_ENUM_VALUE(StopSameLayer);
    REDER_ENUM_VALUE(StopAll);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::QueueMode, "RederEngine", "QueueMode")
    REDER_ENUM_VALUE(CompleteOthers);
    REDER_ENUM_VALUE(PlayNow);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::AvatarIKGoal, "RederEngine", "AvatarIKGoal")
    REDER_ENUM_VALUE(LeftFoot);
    REDER_ENUM_VALUE(RightFoot);
    REDER_ENUM_VALUE(LeftHand);
    REDER_ENUM_VALUE(RightHand);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::StateInfoIndex, "RederEngine", "StateInfoIndex")
    REDER_ENUM_VALUE(CurrentState);
    REDER_ENUM_VALUE(NextState);
    REDER_ENUM_VALUE(ExitState);
    REDER_ENUM_VALUE(InterruptedState);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::AnimatorClipInfo, "RederEngine", "AnimatorClipInfo")
    d.PointerFree();
    REDER_FIELD(m_ClipInstanceID);
    REDER_FIELD(m_Weight);
REDER_VALUE_TYPE_END()
