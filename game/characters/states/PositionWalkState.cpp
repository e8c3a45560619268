#include "game/characters/states/PositionWalkState.h"

#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include <algorithm>
#include <cmath>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::RigidbodyConstraints2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kSteeringThreshold = 0.1f;
}

Ref<CharacterBody> PositionWalkState::get_CharacterBody()
{
    return Cast<CharacterBody>(character->body->get_PhysicsBody());
}

Ref<Rigidbody2D> PositionWalkState::Rigidbody()
{
    return character->body->get_Body();
}

void PositionWalkState::Start()
{
    xPosition = Rigidbody()->get_position().x;
    FreezeX();
}

void PositionWalkState::FreezeX()
{
    Ref<Rigidbody2D> body = Rigidbody();
    body->set_constraints(static_cast<RigidbodyConstraints2D>(static_cast<int32_t>(body->get_constraints()) | static_cast<int32_t>(RigidbodyConstraints2D::FreezePositionX)));
}

void PositionWalkState::UnfreezeX()
{
    Ref<Rigidbody2D> body = Rigidbody();
    body->set_constraints(static_cast<RigidbodyConstraints2D>(static_cast<int32_t>(body->get_constraints()) & ~static_cast<int32_t>(RigidbodyConstraints2D::FreezePositionX)));
}

bool PositionWalkState::TryStart()
{
    if (!get_CharacterBody()->get_IsGrounded() || !HasTarget())
        return false;
    Enter();
    return true;
}

void PositionWalkState::Enter()
{
    running = true;
    character->body->animate = true;
    UnfreezeX();
}

float PositionWalkState::GetTargetDelta()
{
    if (IsSteering())
        return target.point.x;
    return target.get_WorldPoint().x - get_Model()->get_position().x;
}

bool PositionWalkState::UpdateState()
{
    Ref<CharacterBody> body = get_CharacterBody();
    if (!body->get_IsGrounded())
        return false;
    const float a = GetTargetDelta();
    const float threshold = IsSteering() ? kSteeringThreshold : character->walkSpeed * RederEngine::Time::get_deltaTime();
    if (IsArrived(a, threshold))
    {
        Stop();
        slideVelocity.x = 0.0f;
        ApplySlide();
        FreezeX();
        return false;
    }
    Drive(body->GetGroundBody(), character->walkSpeed, character->body->walkAcceleration, std::clamp(a, -1.0f, 1.0f), body->groundNormal, Rigidbody()->get_position());
    return true;
}

void PositionWalkState::Drive(Ref<Rigidbody2D> groundBody, float speed, float acceleration, float steer, Vector2 normal, Vector2 point)
{
    float groundSpeed = 0.0f;
    slideVelocity = slideVelocity + GetSlideAcceleration(groundBody, slideVelocity, speed, acceleration, steer, normal, point, groundSpeed);
    character->FaceDirection(speed * steer);
    character->body->UpdateWalkAnimation(std::fabs(slideVelocity.x - groundSpeed));
    ApplySlide();
}

Vector2 PositionWalkState::GetSlideAcceleration(Ref<Rigidbody2D> groundBody, Vector2 v, float speed, float acceleration, float steer, Vector2 n, Vector2 point, float& groundSpeed)
{
    const Vector2 t{n.y, -n.x};
    float relative = v.x * t.x + v.y * t.y;
    groundSpeed = 0.0f;
    if (Object::OperatorBool(groundBody))
    {
        const Vector2 g = groundBody->GetPointVelocity(point);
        groundSpeed = g.x * t.x + g.y * t.y;
        relative -= groundSpeed;
    }
    const float k = std::min(1.0f, (speed * steer - relative) / speed);
    return t * (k * acceleration * RederEngine::Time::get_deltaTime());
}

void PositionWalkState::ApplySlide()
{
    xPosition += slideVelocity.x * RederEngine::Time::get_deltaTime();
    Ref<Rigidbody2D> body = Rigidbody();
    body->set_position({xPosition, body->get_position().y});
    body->set_velocity({0.0f, body->get_velocity().y});
}

void PositionWalkState::Halt()
{
    slideVelocity.x = 0.0f;
    ApplySlide();
}

void PositionWalkState::MoveToward(bool&, float speed, float acceleration)
{
    float d = 0.0f;
    float threshold = kSteeringThreshold;
    if (IsSteering())
        d = target.point.x;
    else
    {
        d = target.get_WorldPoint().x - get_Model()->get_position().x;
        threshold = RederEngine::Time::get_deltaTime() * speed;
    }
    const float f = std::clamp(d, -1.0f, 1.0f);
    if (IsArrived(f, threshold))
    {
        if (!IsSteering())
            ClearTarget();
        slideVelocity.x = 0.0f;
        ApplySlide();
        return;
    }
    Drive(nullptr, speed, acceleration, f, {0.0f, 1.0f}, {0.0f, 0.0f});
}

bool PositionWalkState::HasContact(int32_t bits)
{
    return get_CharacterBody()->HasContact(bits);
}

Ref<System::Object> PositionWalkState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
    {
        const Vector3 point = Unbox<Vector3>(value);
        target.kind = 3;
        target.point = {point.x, point.y};
        return Box(std::fabs(point.x - get_Model()->get_position().x) / character->walkSpeed);
    }
    case 2:
    case 3:
        ClearTarget();
        if (inputId == 3)
            Halt();
        if (IsActive())
            character->StopState();
        return nullptr;
    default:
        SetSteering(Unbox<float>(value));
        return nullptr;
    }
}

REDER_CLASS_BEGIN(PositionWalkState, "", "PositionWalkState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(xPosition);
    REDER_FIELD(slideVelocity);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Halt);
    REDER_METHOD(HasContact);
    REDER_METHOD(HandleInput);
    REDER_METHOD(GetTargetDelta);
    REDER_METHOD(Drive);
    REDER_METHOD(ApplySlide);
    REDER_METHOD(FreezeX);
    REDER_METHOD(UnfreezeX);
    REDER_METHOD(get_CharacterBody);
REDER_CLASS_END()
