// The approach state, with the timed pose and the hitbox-event attack states that creatures
// combine with it.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"
#include "game/characters/states/FlapState.h"
#include "game/characters/states/PrioritizedState.h"
#include "game/session/wiring/IInputReceiver.h"

class ApproachState final : public CharacterState, public IInputReceiver
{
    REDER_CLASS(ApproachState, CharacterState);
    void ctor();
    bool TryStart() override;
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    // Enables the state for a value that rounds to anything but 0.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<PrioritizedState> nextState;
    float distance;
    int32_t nextPriority;
    bool handOverWhenAirborne;
    int32_t priority;
};

class TimedPoseState final : public PrioritizedState
{
    REDER_CLASS(TimedPoseState, PrioritizedState);
    void ctor() { poseAnimState = -1; }
    bool TryActivate() override;
    bool TryStart() override { return false; }
    void Enter() override;
    bool UpdateState() override;
    RederEngine::Vector3 GetFootPoint();
    void SetFootPoint(RederEngine::Vector3 point);

    float duration;
    int32_t poseAnimState;
    float footOffset;
    float endTime;
};

class HitboxEventAttackState final : public HitboxAttackState
{
    REDER_CLASS(HitboxEventAttackState, HitboxAttackState);
    void ctor();
    void HitboxOn() override;

    Ref<RederEngine::Events::RederEvent> onHitboxOn;
};
