// Creature movement states: wandering behind the idle state, the velocity animator and the dash.
#pragma once
#include "game/characters/states/PrioritizedState.h"
#include "game/characters/states/PatrolState.h"

// Polled while idle and always answering false: the wandering runs behind the idle character.
class WanderState final : public CharacterState
{
    REDER_CLASS(WanderState, CharacterState);
    void Start() override;
    bool TryStart() override;
    bool UpdateState() override { return false; }

    FloatRange walkTime;
    FloatRange pauseTime;
    bool walking;
    float nextChange;
};

class VelocityAnimator final : public CharacterState
{
    REDER_CLASS(VelocityAnimator, CharacterState);
    void ctor() { holdTime = 0.1f; }
    bool TryStart() override;
    bool UpdateState() override { return false; }

    int32_t standAnimState;
    int32_t moveAnimState;
    float speedThreshold;
    float countdown;
    float holdTime;
    bool waitForEnd;
};

class DashState final : public PrioritizedState
{
    REDER_CLASS(DashState, PrioritizedState);
    void ctor() { dashSpeed = 15.0f; }
    void Start() override;
    // A dash needs ground contact after the last one ended.
    bool IsReady();
    bool TryStart() override;
    bool TryActivate() override;
    void Enter() override;
    bool UpdateState() override;

    float dashSpeed;
    int32_t dashAnimState;
    float endTime;
    float signedSpeed;
};
