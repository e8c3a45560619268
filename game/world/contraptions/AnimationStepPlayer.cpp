#include "game/world/contraptions/AnimationStepPlayer.h"

#include "api/animation/Animation.h"
#include "api/core/Time.h"
#include "game/framework/timing/TimerService.h"

void AnimationStepPlayer::PlayStep(bool on)
{
    PlayStepRecord(steps->get_Item(on ? onStep : offStep));
}

AnimationStepPlayer::Range AnimationStepPlayer::StepRange(float startFraction, float speed, float length)
{
    if (startFraction < 0.0f)
        return {0.0f, 1.0f, length / speed};
    if (speed < 0.0f)
        return {startFraction, 0.0f, length * startFraction / -speed};
    return {startFraction, 1.0f, length * (1.0f - startFraction) / speed};
}

void AnimationStepPlayer::PlayStepRecord(const Ref<AnimationStep>& step)
{
    if (step->fadeTime > 0.0f)
        animation->CrossFade(step->clipName, step->fadeTime, RederEngine::PlayMode::StopSameLayer);
    else
        animation->Play(step->clipName);
    Ref<RederEngine::AnimationState> state = animation->get_Item(step->clipName);
    step->state = state;
    if (!state)
        return;
    const float length = state->get_length();
    if (step->startFraction >= 0.0f)
        state->set_time(step->startFraction * length);
    if (!timed)
    {
        state->set_speed(step->speed);
        return;
    }
    SetTimed(true);
    state->set_speed(0.0f);
    const Range range = StepRange(step->startFraction, step->speed, length);
    timers->Add(range.duration, System::ActionOf<float>::FromLambda([state, range, length](float t) {
                    state->set_time((range.from + (range.to - range.from) * t) * length);
                }),
                nullptr);
    set_enabled(true);
}

void AnimationStepPlayer::SetTimed(bool value)
{
    timed = value;
    if (timed && !timers)
        timers = New<TimerService>();
}

void AnimationStepPlayer::Update()
{
    if (timers)
        timers->Update(fixedUnscaledTime ? RederEngine::Time::get_fixedUnscaledDeltaTime() : RederEngine::Time::get_deltaTime());
    if (!timers || timers->get_Count() == 0)
        set_enabled(false);
}

REDER_CLASS_BEGIN(AnimationStep, "", "AnimationStep")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(clipName);
    REDER_FIELD(speed);
    REDER_FIELD(startFraction);
    REDER_FIELD(fadeTime);
    REDER_FIELD_ACCESS(state, kFieldPublic | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationStepPlayer, "", "AnimationStepPlayer")
    REDER_FIELD(animation);
    REDER_FIELD(steps);
    REDER_FIELD(onStep);
    REDER_FIELD(offStep);
    REDER_FIELD(timed);
    REDER_FIELD(fixedUnscaledTime);
    REDER_FIELD_ACCESS(timers, kFieldPrivate | kFieldNotSerialized);
    REDER_METHOD(PlayStep);
    REDER_METHOD(PlayStepRecord);
    REDER_METHOD(SetTimed);
    REDER_METHOD(Update);
REDER_CLASS_END()
