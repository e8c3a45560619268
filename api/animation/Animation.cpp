#include "api/animation/Animation.h"

#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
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
bool Animation::Play(PlayMode mode) { return InternalCall<icall::Animation_PlayDefaultAnimation>()(this, int32_t(mode)); }
bool Animation::Play(Ref<System::String> animation) { return Play(animation, PlayMode::StopSameLayer); }
bool Animation::Play(Ref<System::String> animation, PlayMode mode)
{
    return InternalCall<icall::Animation_Play>()(this, {animation.Get()}, int32_t(mode));
}
void Animation::CrossFade(Ref<System::String> animation, float fadeLength, PlayMode mode)
{
    InternalCall<icall::Animation_CrossFade>()(this, {animation.Get()}, fadeLength, int32_t(mode));
}
Ref<AnimationState> Animation::CrossFadeQueued(Ref<System::String> animation, float fadeLength, QueueMode queue, PlayMode mode)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(
        InternalCall<icall::Animation_CrossFadeQueued>()(this, {animation.Get()}, fadeLength, int32_t(queue), int32_t(mode))));
}
Ref<AnimationState> Animation::get_Item(Ref<System::String> name)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(InternalCall<icall::Animation_GetState>()(this, {name.Get()})));
}
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    return Ref<AnimationState>(static_cast<AnimationState*>(InternalCall<icall::Animation_GetStateAtIndex>()(this, index)));
}
int32_t Animation::GetStateCount() { return InternalCall<icall::Animation_GetStateCount>()(this); }

REDER_CLASS_BEGIN(Motion, "RederEngine", "Motion")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationClip, "RederEngine", "AnimationClip")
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

REDER_CLASS_BEGIN(Animation, "RederEngine", "Animation")
    REDER_METHOD(get_clip);
    REDER_METHOD(Stop);
    REDER_METHOD(get_isPlaying);
    REDER_METHOD_SIGNATURE(Play, bool());
    REDER_METHOD_SIGNATURE(Play, bool(PlayMode));
    REDER_METHOD_SIGNATURE(Play, bool(Ref<System::String>));
    REDER_METHOD_SIGNATURE(Play, bool(Ref<System::String>, PlayMode));
    REDER_METHOD(CrossFade);
    REDER_METHOD(CrossFadeQueued);
    REDER_METHOD(get_Item);
    REDER_METHOD(GetClipCount);
    REDER_METHOD(GetStateAtIndex);
    REDER_METHOD(GetStateCount);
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

REDER_VALUE_TYPE_BEGIN(RederEngine::PlayMode, "RederEngine", "PlayMode")
    REDER_ENUM_VALUE(StopSameLayer);
    REDER_ENUM_VALUE(StopAll);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::QueueMode, "RederEngine", "QueueMode")
    REDER_ENUM_VALUE(CompleteOthers);
    REDER_ENUM_VALUE(PlayNow);
REDER_VALUE_TYPE_END()
