#include "game/world/touch/StepSequencer.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "game/characters/core/AnimStatePlayer.h"

void StepSequencer::SetPose(const Ref<AnimStatePlayer>& player, int32_t state, float time)
{
    player->StopState();
    player->StartState(state, false);
    player->set_NormalizedTime(time);
    player->set_Speed(0.0f);
}

void StepSequencer::Initialize()
{
    initialized = true;
    current = 0;
    for (int32_t i = 0; i < players->get_Length(); ++i)
        SetPose((*players)[i], forwardState, 0.0f);
}

void StepSequencer::GoTo(int32_t step, bool animate)
{
    if (!initialized)
        Initialize();
    if (current == step)
        return;
    if (activeIndex >= 0)
        (*players)[activeIndex]->set_Speed(kHurrySpeed);
    activeIndex = -1;

    int32_t target;
    int32_t state;
    float endTime;
    if (current < step)
    {
        for (int32_t i = current; i <= step - 2; ++i)
            SetPose((*players)[i], forwardState, 1.0f);
        target = step - 1;
        state = forwardState;
        endTime = 1.0f;
    }
    else
    {
        for (int32_t i = step + 1; i <= current - 1; ++i)
            SetPose((*players)[i], forwardState, 0.0f);
        target = step;
        state = backwardState;
        endTime = 0.0f;
    }
    current = step;
    Ref<AnimStatePlayer> player = (*players)[target];
    if (!animate)
    {
        SetPose(player, forwardState, endTime);
        return;
    }
    activeIndex = target;
    player->PlayStateVariant(state, true); // crossfaded from the pose it holds
    player->set_Speed(1.0f);
}

REDER_CLASS_BEGIN(StepSequencer, "", "StepSequencer")
    REDER_FIELD(players);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD(forwardState);
    REDER_FIELD(backwardState);
    REDER_FIELD_ACCESS(activeIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(initialized, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Initialize);
    REDER_METHOD(GoTo);
REDER_CLASS_END()
