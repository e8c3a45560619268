#include "game/characters/states/CreatureJumpStates.h"

#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
constexpr float kLeaveGroundSeconds = 0.2f;
}

void MultiJumpState::ctor()
{
    jumps = System::Array<Vector2>::New(1);
    (*jumps)[0] = Vector2{20.0f, 1.0f};
    minInterval = 0.2f;
    onJump = New<JumpEvent>();
}

Ref<CharacterBody> MultiJumpState::Body()
{
    return character->body->get_PhysicsBody();
}

void MultiJumpState::Start()
{
    savedGravityScale = Body()->get_Rigidbody()->get_gravityScale();
}

bool MultiJumpState::IsReady()
{
    return Time::get_time() >= lastJumpTime + minInterval;
}

bool MultiJumpState::NextJumpIndex(int32_t& index)
{
    int32_t next = -1;
    Ref<CharacterBody> body = Body();
    if (!IsReady())
        next = -1;
    else if (body->get_IsGrounded())
        next = 0;
    else if (lastJumpTime < body->groundedUntil)
        next = jumps->get_Length() > 1 ? 1 : -1; // a one-jump table has no jump for a fall
    else if (jumpIndex + 1 < jumps->get_Length())
        next = jumpIndex + 1;
    index = next;
    return next >= 0;
}

void MultiJumpState::Jump()
{
    lastJumpTime = Time::get_time();
    const Vector2 entry = (*jumps)[jumpIndex];
    Ref<CharacterBody> body = Body();
    Ref<Rigidbody2D> rigidbody = body->get_Rigidbody();
    const Vector2 v = rigidbody->get_velocity();
    rigidbody->set_gravityScale(entry.y * savedGravityScale);
    if (onJump)
        onJump->Invoke(jumpIndex);
    rigidbody->set_velocity({v.x, entry.x});
    body->LeaveGround(kLeaveGroundSeconds);
}

bool MultiJumpState::TryJump()
{
    // A refused request keeps the sequence where it is (it would restart at the ground jump).
    int32_t next = -1;
    if (!NextJumpIndex(next))
        return false;
    jumpIndex = next;
    Jump();
    return true;
}

bool MultiJumpState::TryActivate()
{
    int32_t scratch = 0;
    if (!NextJumpIndex(scratch) || !character->CanInterrupt(get_Priority()))
        return false;
    character->SetState(this);
    return true;
}

void MultiJumpState::StartJumps()
{
    int32_t scratch = 0;
    if (!character->CanInterrupt(get_Priority()) || !NextJumpIndex(scratch))
        return;
    jumpIndex = -1;
    lastJumpTime = Body()->groundedUntil;
    character->SetState(this);
}

bool MultiJumpState::UpdateState()
{
    Ref<CharacterBody> body = Body();
    if (body->get_IsGrounded())
        body->get_Rigidbody()->set_gravityScale(savedGravityScale);
    return false;
}

void CounterJumpState::ctor()
{
    jumpSpeed = 20.0f;
    minGroundTime = 0.15f;
}

Ref<CharacterBody> CounterJumpState::Body()
{
    return character->body->get_PhysicsBody();
}

void CounterJumpState::Jump()
{
    lastJumpTime = Time::get_time();
    Ref<CharacterBody> body = Body();
    Ref<Rigidbody2D> rigidbody = body->get_Rigidbody();
    const float vy = rigidbody->get_velocity().y;
    rigidbody->AddForce({0.0f, rigidbody->get_mass() * (jumpSpeed - vy)}, RederEngine::ForceMode2D::Impulse);
    body->LeaveGround(kLeaveGroundSeconds);
}

bool CounterJumpState::CanGroundJump()
{
    Ref<CharacterBody> body = Body();
    return body->get_IsGrounded() && Time::get_time() - body->lastAirborneTime >= minGroundTime;
}

float CounterJumpState::GetRefillTime()
{
    return Body()->groundedUntil;
}

bool CounterJumpState::TryJump()
{
    if (CanGroundJump())
    {
        airJumpsLeft = airJumps;
        Jump();
        return true;
    }
    if (lastJumpTime < GetRefillTime())
        airJumpsLeft = airJumps;
    if (airJumpsLeft < 1)
        return false;
    Jump();
    airJumpsLeft -= 1;
    return true;
}

bool CounterJumpState::CanJump()
{
    return CanGroundJump() || lastJumpTime < GetRefillTime() || airJumpsLeft > 0;
}

bool CounterJumpState::TryActivateIfAble()
{
    return CanJump() && character->TryChangeState(this);
}

bool CounterJumpState::TryActivate()
{
    if (!character->Interrupt(get_Priority()))
        return false;
    Jump();
    return true;
}

void ChainJumpState::Update()
{
    if (Body()->get_IsGrounded())
    {
        lastChainTime = Time::get_time();
        return;
    }
    Ref<CharacterState> current = character->get_CurrentState();
    if (!Object::OperatorBool(current) || !chainStates)
        return;
    for (int32_t i = 0; i < chainStates->get_Count(); ++i)
    {
        if (Object::OperatorEquals((*chainStates)[i], current))
        {
            lastChainTime = Time::get_time();
            return;
        }
    }
}

bool ChainJumpState::CanGroundJump()
{
    return Time::get_time() <= lastChainTime + Time::get_deltaTime();
}

REDER_CLASS_BEGIN(MultiJumpState::JumpEvent, "", "JumpEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(MultiJumpState, "", "MultiJumpState")
    REDER_FIELD(jumps);
    REDER_FIELD(jumpIndex);
    REDER_FIELD(lastJumpTime);
    REDER_FIELD(savedGravityScale);
    REDER_FIELD(minInterval);
    REDER_FIELD(onJump);
    REDER_CONSTRUCTOR(void());
    REDER_NESTED(JumpEvent);
    REDER_METHOD(Start);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Enter);
    REDER_METHOD(TryActivate);
    REDER_METHOD(StartJumps);
    REDER_METHOD(TryJump);
    REDER_METHOD(Jump);
    REDER_METHOD(NextJumpIndex).Out(0);
    REDER_METHOD(IsReady);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CounterJumpState, "", "CounterJumpState")
    REDER_FIELD(airJumps);
    REDER_FIELD(airJumpsLeft);
    REDER_FIELD(jumpSpeed);
    REDER_FIELD(minGroundTime);
    REDER_FIELD(lastJumpTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(TryActivate);
    REDER_METHOD(CanGroundJump);
    REDER_METHOD(GetRefillTime);
    REDER_METHOD(Jump);
    REDER_METHOD(TryJump);
    REDER_METHOD(CanJump);
    REDER_METHOD(TryActivateIfAble);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChainJumpState, "", "ChainJumpState")
    REDER_FIELD(chainStates);
    REDER_FIELD(lastChainTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
    REDER_METHOD(CanGroundJump);
    REDER_METHOD(GetRefillTime);
REDER_CLASS_END()
