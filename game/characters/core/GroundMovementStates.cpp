#include "game/characters/core/GroundMovementStates.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/core/GroundBody.h"
#include "game/world/contraptions/Contraption.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

bool PatrolState::TryStart()
{
    startTime = Time::get_time();
    Ref<CreatureBehaviour> body = character->body;
    if (body->get_IsWalking())
        lastVelocity = body->get_Velocity();
    else if (std::fabs(lastVelocity) > 0.1f * character->walkSpeed)
    {
        if ((lastVelocity > 0.0f) != character->get_FacingRight())
            lastVelocity = -lastVelocity;
        body->Walk(-1, lastVelocity);
    }
    return true;
}

bool PatrolState::UpdateState()
{
    if (character->body->get_IsWalking() && Object::OperatorBool(watchState))
        watchState->TryStart();
    if (Time::get_time() > startTime + patrolTime && Object::OperatorBool(nextState))
        character->SetState(nextState);
    return true;
}

bool EdgeTurner::FindsGround(float x, float y)
{
    Ref<CharacterBody> physics = character->body->physicsBody;
    Ref<GroundBody> ground = As<GroundBody>(physics);
    const int32_t mask = Object::OperatorBool(ground) ? ground->get_GroundMask() : physics->groundMask;
    const RederEngine::RaycastHit2D hit = RederEngine::Physics2D::Raycast({x, y}, {0.0f, -1.0f}, 2.0f, mask);
    return RederEngine::RaycastHit2D::ToBool(hit) && hit.normal.y >= physics->minGroundNormalY;
}

bool EdgeTurner::TryStart()
{
    Ref<CreatureBehaviour> body = character->body;
    if (!body->get_IsWalking() || !body->physicsBody->get_IsGrounded())
        return false;
    const Vector3 model = character->get_Model()->get_position();
    const float velocity = body->get_Velocity();
    const float y = model.y + 0.3f * character->size;
    const float s = velocity < 0.0f ? -lookAhead : lookAhead;
    if (!FindsGround(model.x + s, y) && !FindsGround(model.x + 1.5f * s, y))
        body->Walk(-1, -velocity);
    return false;
}

float FloatRange::Random() const
{
    return RederEngine::Random::Range(second, first);
}

float FloatRange::RandomFromZero() const
{
    return RederEngine::Random::Range(0.0f, second);
}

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

void HopBackState::ctor()
{
    range = 6.0f;
    hopVelocity = {10.0f, 10.0f};
    maxHops = 2;
    cooldown = 1.5f;
}

bool HopBackState::TryStart()
{
    Ref<CharacterBody> physics = character->body->physicsBody;
    if (!Object::OperatorBool(character->target) || !physics->get_IsGrounded())
        return false;
    const Vector2 d = character->GetTargetOffset();
    if (std::fabs(d.x) < range && hops < maxHops)
    {
        physics->LeaveGround(0.25f);
        physics->body->set_velocity({d.x > 0.0f ? -hopVelocity.x : hopVelocity.x, hopVelocity.y});
        hops += 1;
    }
    else if (Time::get_time() >= lastAttack + cooldown)
    {
        character->FaceDirection(d.x);
        if (Object::OperatorBool(attackState))
            attackState->TryActivate();
        lastAttack = Time::get_time();
        hops = 0;
    }
    return false;
}

bool SurfaceState::IsOnSurface()
{
    Ref<RederEngine::Collider2D> ground = character->body->physicsBody->groundCollider;
    if (!Object::OperatorBool(ground) || ground->get_gameObject()->get_layer() != surfaceLayer)
        return false;
    Ref<Contraption> contraption;
    return Contraption::TryGetFromParent(ground->get_transform(), contraption);
}

bool SurfaceState::TryStart()
{
    if (!IsOnSurface())
        return false;
    Enter();
    return true;
}

void SurfaceState::Activate()
{
    if (character->CanInterrupt(priority) && IsOnSurface())
        character->SetState(this);
}

void SurfaceState::Enter()
{
    character->get_AnimStatePlayer()->Play(surfaceAnimState);
    if (Object::OperatorBool(disabledWhileOn))
        disabledWhileOn->set_enabled(false);
    if (onSurfaceChanged)
        onSurfaceChanged->Invoke(true);
}

bool SurfaceState::UpdateState()
{
    if (!IsOnSurface())
    {
        Exit();
        return false;
    }
    character->FaceDirection(character->body->get_Body()->get_velocity().x);
    return true;
}

void SurfaceState::Exit()
{
    if (Object::OperatorBool(disabledWhileOn))
        disabledWhileOn->set_enabled(true);
    if (onSurfaceChanged)
        onSurfaceChanged->Invoke(false);
}

REDER_CLASS_BEGIN(PatrolState, "", "PatrolState")
    REDER_FIELD(nextState);
    REDER_FIELD(watchState);
    REDER_FIELD(patrolTime);
    REDER_FIELD(startTime);
    REDER_FIELD(lastVelocity);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EdgeTurner, "", "EdgeTurner")
    REDER_FIELD(lookAhead);
    REDER_METHOD(FindsGround);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(FloatRange, "", "FloatRange")
    REDER_FIELD(first);
    REDER_FIELD(second);
    REDER_METHOD(Random);
    REDER_METHOD(RandomFromZero);
REDER_VALUE_TYPE_END()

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

REDER_CLASS_BEGIN(HopBackState, "", "HopBackState")
    REDER_FIELD(range);
    REDER_FIELD(attackState);
    REDER_FIELD(hopVelocity);
    REDER_FIELD(maxHops);
    REDER_FIELD(hops);
    REDER_FIELD(cooldown);
    REDER_FIELD(lastAttack);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SurfaceHandler, "", "SurfaceHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SurfaceState, "", "SurfaceState")
    REDER_FIELD(surfaceLayer);
    REDER_FIELD(priority);
    REDER_FIELD(surfaceAnimState);
    REDER_FIELD(disabledWhileOn);
    REDER_FIELD(onSurfaceChanged);
    REDER_FIELD(jumpAnimation);
    REDER_FIELD(specialGround);
    REDER_METHOD(IsOnSurface);
    REDER_METHOD(Activate);
REDER_CLASS_END()
