#include "game/characters/states/AirControlState.h"

#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/WalkToState.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
Ref<RederEngine::Rigidbody2D> BodyOf(Ref<Character> character)
{
    return character->body->get_Body();
}

bool IsGrounded(Ref<Character> character)
{
    return character->body->physicsBody->get_IsGrounded();
}
} // namespace

void AirControlState::ctor()
{
    savedGravityScale = -1.0f;
    gravityFactor = 0.2f;
}

void AirControlState::Enter()
{
    if (IsGrounded(character))
    {
        savedGravityScale = -1.0f;
        return;
    }
    Ref<RederEngine::Rigidbody2D> body = BodyOf(character);
    const Vector2 v = body->get_velocity();
    savedVelocity = {v.x, std::min(0.0f, v.y)};
    savedGravityScale = body->get_gravityScale();
    body->set_gravityScale(savedGravityScale * gravityFactor);
    body->set_velocity({v.x * 0.3f, std::min(v.y * 0.2f, 0.0f)});
}

void AirControlState::RestoreGravityIfRising()
{
    if (savedGravityScale < 0.0f)
        return;
    Ref<RederEngine::Rigidbody2D> body = BodyOf(character);
    if (IsGrounded(character) || body->get_velocity().y > 0.0f)
        body->set_gravityScale(savedGravityScale);
}

void AirControlState::RestoreOnExit()
{
    if (savedGravityScale < 0.0f)
        return;
    Ref<RederEngine::Rigidbody2D> body = BodyOf(character);
    if (!IsGrounded(character))
    {
        const Vector2 v = body->get_velocity();
        body->set_velocity({savedVelocity.x * v.x > 0.0f ? savedVelocity.x : v.x, savedVelocity.y + v.y * 0.2f});
    }
    body->set_gravityScale(savedGravityScale);
}

bool AirControlState::UpdateState()
{
    RestoreGravityIfRising();
    return false;
}

void AirControlState::SteerInAir()
{
    if (!Object::OperatorBool(walkTarget) || !walkTarget->IsSteering())
        return;
    if (!faceMovement && walkTarget->HasTarget())
    {
        const float x = walkTarget->target.point.x;
        if ((x > 0.0f) != character->get_FacingRight() && x != 0.0f)
            walkTarget->SetSteering(0.0f);
    }
    if (walkTarget->IsSteeringItself())
        return;
    character->body->PlayState(0);
    if (!Object::OperatorBool(groundControl) || IsGrounded(character))
        return;
    bool started = false;
    walkTarget->MoveToward(started, groundControl->walkSpeed * 0.3f, groundControl->walkAcceleration * 0.3f);
    if (faceMovement)
        character->FaceDirection(BodyOf(character)->get_velocity().x);
}

REDER_CLASS_BEGIN(AirControlState, "", "AirControlState")
    REDER_FIELD(groundControl);
    REDER_FIELD(walkTarget);
    REDER_FIELD(savedVelocity);
    REDER_FIELD(savedGravityScale);
    REDER_FIELD(gravityFactor);
    REDER_FIELD(faceMovement);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(RestoreGravityIfRising);
    REDER_METHOD(RestoreOnExit);
    REDER_METHOD(SteerInAir);
REDER_CLASS_END()
