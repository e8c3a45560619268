// WalkToState: walks a creature to a point or along a steering input, pushing against what blocks
// it, and lends its steering step to the air states.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/session/wiring/IInputReceiver.h"

class WalkToState : public MoveTargetState, public IInputReceiver
{
    REDER_CLASS(WalkToState, MoveTargetState);

    static constexpr float kPushHoldTime = 0.24f;

    void ctor() { MoveTargetState::ctor(); }
    bool TryStart() override;
    void Enter() override { running = true; }
    bool UpdateState() override;
    void MoveToward(bool& started, float speed, float acceleration) override;
    bool TakesSteering() override { return IsActive(); }

    // 1: walk to the boxed point, answering the expected time; 2: stop; 3: stop matching the
    // ground; others: steer by the boxed float.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    // Throws the character toward the point at the speed; answers the flight time.
    static float JumpTo(Ref<Character> character, RederEngine::Vector3 point, float speed);
    void MatchGround();
    void SlowDown();
    RederEngine::Vector3 GetTargetOffset();

    int32_t pushAnimState;
    float blockedTime;
    bool steering;

private:
    float get_WalkSpeed();
    void EndIfActive();
};
