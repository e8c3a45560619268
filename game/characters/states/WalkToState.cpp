#include "game/characters/states/WalkToState.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Mathf;
using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;


float WalkToState::get_WalkSpeed()
{
    return character->walkSpeed;
}

bool WalkToState::TryStart()
{
    if (!character->body->physicsBody->get_IsGrounded() || !HasTargetOrSteering())
        return false;
    Enter();
    return true;
}

Vector3 WalkToState::GetTargetOffset()
{
    if (IsSteering())
        return {target.point.x, 0.0f, 0.0f};
    const Vector2 p = target.get_WorldPoint();
    const Vector3 model = get_Model()->get_position();
    return {p.x - model.x, p.y - model.y, 0.0f};
}

bool WalkToState::UpdateState()
{
    Ref<CharacterBody> physics = character->body->physicsBody;
    if (!physics->get_IsGrounded())
        return false;
    const float a = GetTargetOffset().x;
    if (!IsSteering())
    {
        if (std::isnan(a) || std::fabs(a) < get_WalkSpeed() * Time::get_deltaTime())
        {
            Stop();
            Ref<RederEngine::Rigidbody2D> ground = physics->GetGroundBody();
            if (Object::OperatorBool(ground))
                physics->body->set_velocity(ground->get_velocity());
            else
                SlowDown();
            return false;
        }
    }
    else if (std::fabs(a) < 0.1f)
    {
        if (steering)
        {
            steering = false;
            MatchGround();
        }
        return false;
    }
    steering = true;
    float c = Mathf::ClampFloat(a, -1.0f, 1.0f);
    int32_t animation = walkAnimState;
    if (physics->HasContact(c > 0.0f ? 4 : 8))
    {
        animation = pushAnimState;
        c *= 0.9f;
        blockedTime = Time::get_time();
    }
    else if (Time::get_time() < blockedTime + kPushHoldTime)
    {
        animation = pushAnimState;
        c *= 0.9f;
    }
    Ref<CreatureBehaviour> body = character->body;
    if (body->get_IsWalking() && c == body->walkDirection)
        return true;
    body->WalkWith(animation, get_WalkSpeed(), c);
    return true;
}

void WalkToState::EndIfActive()
{
    if (!IsActive())
        return;
    character->PlayIdle();
    character->EndCurrentState();
}

Ref<System::Object> WalkToState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
    {
        const Vector3 point = Unbox<Vector3>(value);
        target.kind = 3;
        target._tr = nullptr;
        target.point = {point.x, point.y};
        return Box(std::fabs(point.x - get_Model()->get_position().x) / get_WalkSpeed());
    }
    case 2:
        ClearTarget();
        EndIfActive();
        return nullptr;
    case 3:
        ClearTarget();
        if (character->body->physicsBody->get_IsGrounded())
            MatchGround();
        else
            SlowDown();
        EndIfActive();
        return nullptr;
    default:
        SetSteering(Unbox<float>(value));
        return nullptr;
    }
}

void WalkToState::MatchGround()
{
    Ref<CharacterBody> physics = character->body->physicsBody;
    Ref<RederEngine::Rigidbody2D> rigidbody = physics->body;
    Ref<RederEngine::Rigidbody2D> ground = physics->GetGroundBody();
    const float x = Object::OperatorBool(ground) ? ground->GetPointVelocity(rigidbody->get_position()).x : 0.0f;
    const Vector2 v = rigidbody->get_velocity();
    if (std::fabs(x - v.x) > 0.1f * get_WalkSpeed())
        rigidbody->set_velocity({x, v.y});
    character->body->PlayState(0);
}

void WalkToState::SlowDown()
{
    Ref<RederEngine::Rigidbody2D> rigidbody = character->body->physicsBody->body;
    const Vector2 v = rigidbody->get_velocity();
    rigidbody->set_velocity({v.x * 0.03f, v.y});
}

void WalkToState::MoveToward(bool& started, float speed, float acceleration)
{
    const bool steered = IsSteering();
    const float d = GetTargetOffset().x;
    const float threshold = steered ? 0.1f : Time::get_deltaTime() * speed;
    float f = Mathf::ClampFloat(d, -1.0f, 1.0f);
    if (Time::get_time() - blockedTime < 0.2f)
    {
        if (!steered)
        {
            ClearTarget();
            SlowDown();
        }
        return;
    }
    Ref<CharacterBody> physics = character->body->physicsBody;
    if (std::isnan(f) || std::fabs(f) < threshold)
    {
        if (!started)
        {
            if (!steered)
            {
                ClearTarget();
                SlowDown();
            }
            return;
        }
        steering = true;
    }
    else
    {
        started = true;
        if (physics->HasContact(f < 0.0f ? CharacterBody::kBlockedLeft : CharacterBody::kBlockedRight))
        {
            blockedTime = Time::get_time();
            f = 0.0f;
        }
        else
            steering = false;
    }
    if (std::isnan(f))
        f = 0.0f;
    CharacterMotion::Drive(physics->body, nullptr, speed, {0.0f, 0.0f}, acceleration, f, {0.0f, 1.0f});
}

float WalkToState::JumpTo(Ref<Character> character, Vector3 point, float speed)
{
    Ref<CharacterBody> physics = character->body->physicsBody;
    const Vector3 model = character->get_Model()->get_position();
    const Vector2 offset{point.x - model.x, point.y - model.y};
    float time = 0.0f;
    const float gravity = RederEngine::Physics2D::get_gravity().y * physics->body->get_gravityScale();
    physics->body->set_velocity(GameMath::SolveLaunchWithSpeed2D(offset.x, offset.y, speed, gravity, time));
    physics->LeaveGround(offset.y > 0.0f ? 0.25f : 0.35f);
    return time;
}

REDER_CLASS_BEGIN(WalkToState, "", "WalkToState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(pushAnimState);
    REDER_FIELD(blockedTime);
    REDER_FIELD(steering);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HandleInput);
    REDER_METHOD(JumpTo);
    REDER_METHOD(MatchGround);
    REDER_METHOD(SlowDown);
    REDER_METHOD(GetTargetOffset);
REDER_CLASS_END()
