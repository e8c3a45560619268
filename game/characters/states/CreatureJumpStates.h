// Three ways for a creature to jump, acting on its body's rigidbody directly and leaving the
// flight to other states: a table of ground and air jumps (speed and gravity factor each) at least
// an interval apart; a fixed jump with a counter of air jumps refilled on landing; and that jump
// also allowed out of a list of states (a run, a dash), which refill the counter too.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/PrioritizedState.h"

class CharacterBody;

class MultiJumpState final : public PrioritizedState
{
    REDER_CLASS(MultiJumpState, PrioritizedState);
    void ctor();
    void Start() override;
    bool TryStart() override { return false; }
    // Restores the saved gravity once grounded; the state is dropped the frame after it began.
    bool UpdateState() override;
    void Enter() override { TryJump(); }
    bool TryActivate() override;
    // A fresh sequence, for listeners set up in scenes.
    void StartJumps();
    bool TryJump();
    void Jump();
    // 0 on the ground, 1 when landed since the last jump, else the next air jump; false (and -1)
    // within the interval or past the table.
    bool NextJumpIndex(int32_t& index);
    bool IsReady();

    Ref<System::Array<RederEngine::Vector2>> jumps;
    int32_t jumpIndex;
    float lastJumpTime;
    float savedGravityScale;
    float minInterval;
    // Raised with the jump index at each jump (the scene's listeners).
    class JumpEvent final : public RederEngine::Events::RederEvent1<int32_t>
    {
        REDER_CLASS(JumpEvent, RederEngine::Events::RederEvent1<int32_t>);
    };
    Ref<JumpEvent> onJump;

private:
    Ref<CharacterBody> Body();
};

class CounterJumpState : public PrioritizedState
{
    REDER_CLASS(CounterJumpState, PrioritizedState);
    void ctor();
    bool TryStart() override { return false; }
    bool UpdateState() override { return false; }
    // Interrupts the running state and jumps without becoming current.
    bool TryActivate() override;
    virtual bool CanGroundJump();
    // When the air jumps refill: the body's last ground time.
    virtual float GetRefillTime();
    void Jump();
    bool TryJump();
    bool CanJump();
    // Becomes current (without jumping) when a jump is possible.
    bool TryActivateIfAble();

    int32_t airJumps;
    int32_t airJumpsLeft;
    float jumpSpeed;
    float minGroundTime;
    float lastJumpTime;

protected:
    Ref<CharacterBody> Body();
};

class ChainJumpState final : public CounterJumpState
{
    REDER_CLASS(ChainJumpState, CounterJumpState);
    void ctor() { CounterJumpState::ctor(); }
    // Grounded or in a chain state: the ground jump stays open through the next frame.
    void Update();
    bool CanGroundJump() override;
    float GetRefillTime() override { return lastChainTime; }

    Ref<System::Collections::Generic::List<CharacterState>> chainStates;
    float lastChainTime;
};
