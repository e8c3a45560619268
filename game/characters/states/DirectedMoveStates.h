// States for creatures not bound to walking on ground: DirectedMoveState drives along a direction
// that level logic sets by input (its length scales the speed); SwoopChaseState flies up level
// with its target's top, then straight at it, and enters a second state within reach.
#pragma once
#include "api/core/math/Vector2.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/wiring/IInputReceiver.h"

class DirectedMoveState final : public CharacterState, public IInputReceiver
{
    REDER_CLASS(DirectedMoveState, CharacterState);
    static constexpr float kDirectionThreshold = 0.01f;

    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    bool get_Enabled() override;
    // 1 sets x, 2 sets y (boxed floats); any other id sets both from a boxed 3D vector.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    void UpdateDirection();
    bool HasDirection() const;
    void SetBodyNormal(RederEngine::Vector2 normal);
    void Drive();

    RederEngine::Vector2 moveDirection;
    float moveAmount;
    int32_t moveAnimState;
    float enableValue;
};

class SwoopChaseState final : public CharacterState
{
    REDER_CLASS(SwoopChaseState, CharacterState);

    bool TryStart() override;
    bool UpdateState() override;
    // Red: the reach around the model.
    void DrawGizmos();

    Ref<CharacterState> reachState;
    Ref<CharacterState> companionState;
    int32_t chaseAnimState;
    float reachDistance;
};
