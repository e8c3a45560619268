// AnimationStepPlayer: plays authored on and off steps of a legacy Animation, either at the step's
// speed or, when timed, sampled over a timer so that it also runs while the game is paused.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/framework/containers/SlotList.h"

class TimerService;

namespace RederEngine
{
class Animation;
class AnimationState;
} // namespace RederEngine

class AnimationStep final : public System::Object
{
    REDER_CLASS(AnimationStep, System::Object);
    void ctor()
    {
        speed = 1.0f;
        startFraction = -1.0f;
        fadeTime = -1.0f;
    }
    Ref<System::String> clipName;
    float speed;
    float startFraction;
    float fadeTime;
    Ref<RederEngine::AnimationState> state;
};

class AnimationStepPlayer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimationStepPlayer, RederEngine::MonoBehaviour);
    struct Range
    {
        float from;
        float to;
        float duration;
    };

    void PlayStep(bool on);
    void PlayStepRecord(const Ref<AnimationStep>& step);
    void SetTimed(bool value);
    // The sampled span of a step, as fractions of the clip, and the seconds it takes.
    static Range StepRange(float startFraction, float speed, float length);
    void Update();

    Ref<RederEngine::Animation> animation;
    Ref<SlotList<AnimationStep>> steps;
    int32_t onStep;
    int32_t offStep;
    bool timed;
    bool fixedUnscaledTime;
    Ref<TimerService> timers;
};
