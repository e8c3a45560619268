#include "game/characters/states/DashState.h"

#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/Character.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

void WanderState::Start()
{
    walking = false;
    nextChange = pauseTime.Random();
}

bool WanderState::TryStart()
{
    const float now = Time::get_time();
    Ref<CreatureBehaviour> body = character->body;
    if (now <= nextChange || !body->physicsBody->get_IsGrounded())
        return false;
    walking = !walking;
    if (!walking)
    {
        nextChange = now + pauseTime.Random();
        body->PlayState(0);
        Ref<RederEngine::Rigidbody2D> rigidbody = body->get_Body();
        const Vector2 v = rigidbody->get_velocity();
        rigidbody->set_velocity({v.x * 0.2f, v.y});
    }
    else
    {
        nextChange = now + walkTime.Random();
        body->WalkWith(-1, character->walkSpeed, character->get_FacingRight() ? 1.0f : -1.0f);
    }
    return false;
}

bool VelocityAnimator::TryStart()
{
    Ref<CreatureBehaviour> body = character->body;
    const Vector2 v = body->get_Body()->get_velocity();
    countdown -= Time::get_deltaTime();
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (std::fabs(v.x) > speedThreshold)
    {
        if (countdown <= 0.0f)
        {
            player->Play(moveAnimState);
            countdown = holdTime;
            body->Face(v.x > 0.0f);
        }
    }
    else if (countdown < 0.0f)
    {
        player->Play(standAnimState);
        if (waitForEnd)
            countdown = player->get_StateLength() - 0.03f;
    }
    return false;
}

void DashState::Start()
{
    endTime = Time::get_time() - 0.01f;
}

bool DashState::IsReady()
{
    return endTime <= character->body->physicsBody->groundedUntil;
}

bool DashState::TryStart()
{
    return IsReady() && character->TryChangeState(this);
}

bool DashState::TryActivate()
{
    if (!character->CanInterrupt(priority))
        return false;
    character->SetState(this);
    return true;
}

void DashState::Enter()
{
    if (!IsReady())
        return;
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(dashAnimState);
    endTime = Time::get_time() + player->get_StateLength();
    signedSpeed = character->get_FacingRight() ? dashSpeed : -dashSpeed;
}

bool DashState::UpdateState()
{
    if (endTime <= Time::get_time())
        return false;
    Ref<RederEngine::Rigidbody2D> rigidbody = character->body->get_Body();
    const Vector2 v = rigidbody->get_velocity();
    const Vector2 g = RederEngine::Physics2D::get_gravity() * rigidbody->get_gravityScale();
    const Vector2 change = Vector2{signedSpeed, 0.0f} - v - g * Time::get_deltaTime();
    rigidbody->AddForce(change * rigidbody->get_mass(), RederEngine::ForceMode2D::Impulse);
    return true;
}

REDER_CLASS_BEGIN(WanderState, "", "WanderState")
    REDER_FIELD(walkTime);
    REDER_FIELD(pauseTime);
    REDER_FIELD(walking);
    REDER_FIELD(nextChange);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VelocityAnimator, "", "VelocityAnimator")
    REDER_FIELD(standAnimState);
    REDER_FIELD(moveAnimState);
    REDER_FIELD(speedThreshold);
    REDER_FIELD(countdown);
    REDER_FIELD(holdTime);
    REDER_FIELD(waitForEnd);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(DashState, "", "DashState")
    REDER_FIELD(dashSpeed);
    REDER_FIELD(dashAnimState);
    REDER_FIELD(endTime);
    REDER_FIELD(signedSpeed);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsReady);
REDER_CLASS_END()
