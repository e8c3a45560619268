// A walk state for characters that must not be pushed around: at rest the body's x is frozen by
// the physics constraint; while walking the state writes the x position itself each frame (the x
// velocity held at zero), with a speed built up along the ground tangent relative to a moving
// ground body. Gravity and the vertical velocity stay with the physics engine. Inputs: 1 walks to
// a point (answering the expected time), 2 stops, 3 stops at once, any other steers.
#pragma once
#include "api/core/math/Vector2.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/session/wiring/IInputReceiver.h"

class CharacterBody;

class PositionWalkState final : public MoveTargetState, public IInputReceiver
{
    REDER_CLASS(PositionWalkState, MoveTargetState);
    void ctor() { MoveTargetState::ctor(); }
    void Start() override;
    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    void MoveToward(bool& started, float speed, float acceleration) override;
    void Halt();
    bool HasContact(int32_t bits);
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;

    float GetTargetDelta();
    void Drive(Ref<RederEngine::Rigidbody2D> groundBody, float speed, float acceleration, float steer, RederEngine::Vector2 normal, RederEngine::Vector2 point);
    // The change of the sliding velocity along the tangent of `normal`, and the ground's speed there.
    static RederEngine::Vector2 GetSlideAcceleration(Ref<RederEngine::Rigidbody2D> groundBody, RederEngine::Vector2 v, float speed, float acceleration, float steer,
                                                     RederEngine::Vector2 normal, RederEngine::Vector2 point, float& groundSpeed);
    void ApplySlide();
    void FreezeX();
    void UnfreezeX();
    Ref<CharacterBody> get_CharacterBody();

    float xPosition;
    RederEngine::Vector2 slideVelocity;

private:
    Ref<RederEngine::Rigidbody2D> Rigidbody();
};
