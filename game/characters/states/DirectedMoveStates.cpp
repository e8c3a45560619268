#include "game/characters/states/DirectedMoveStates.h"

#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"

#include <algorithm>
#include <cmath>
#include "api/core/math/Vector3.h"
#include "api/core/Gizmos.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

bool DirectedMoveState::TryStart()
{
    if (!HasDirection())
        return false;
    Enter();
    return true;
}

void DirectedMoveState::Enter()
{
    character->get_AnimStatePlayer()->PlayState(moveAnimState, false);
}

bool DirectedMoveState::UpdateState()
{
    if (!HasDirection())
    {
        Exit();
        return false;
    }
    Drive();
    return true;
}

void DirectedMoveState::Exit()
{
    character->body->PlayState(0);
}

bool DirectedMoveState::get_Enabled()
{
    return !std::isnan(enableValue);
}

Ref<System::Object> DirectedMoveState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
        moveDirection.x = Unbox<float>(value);
    else if (inputId == 2)
        moveDirection.y = Unbox<float>(value);
    else
    {
        const Vector3 v = Unbox<Vector3>(value);
        moveDirection = {v.x, v.y};
    }
    UpdateDirection();
    return nullptr;
}

void DirectedMoveState::UpdateDirection()
{
    moveAmount = std::sqrt(moveDirection.x * moveDirection.x + moveDirection.y * moveDirection.y);
    // The drive pushes along the normal's tangent, which is then the direction itself.
    if (HasDirection())
        SetBodyNormal({-moveDirection.y / moveAmount, moveDirection.x / moveAmount});
}

bool DirectedMoveState::HasDirection() const
{
    return std::fabs(moveAmount) > kDirectionThreshold;
}

void DirectedMoveState::SetBodyNormal(Vector2 normal)
{
    character->body->get_PhysicsBody()->groundNormal = normal;
}

void DirectedMoveState::Drive()
{
    Ref<CreatureBehaviour> body = character->body;
    const Vector2 normal = body->get_PhysicsBody()->groundNormal;
    // The target speed is walkSpeed times moveAmount. The drive stops pushing above its top speed,
    // so a direction longer than 1 raises the top speed instead of the direction.
    const float reach = std::max(1.0f, moveAmount);
    CharacterMotion::Drive(body->get_Body(), nullptr, character->walkSpeed * reach, {0.0f, 0.0f}, body->walkAcceleration,
                           moveAmount / reach, normal);
    character->FaceDirection(normal.y * character->walkSpeed);
}

bool SwoopChaseState::TryStart()
{
    if (!Object::OperatorBool(character->get_Target()))
        return false;
    character->get_AnimStatePlayer()->PlayState(chaseAnimState, false);
    return true;
}

bool SwoopChaseState::UpdateState()
{
    if (!Object::OperatorBool(character->get_Target()))
        return false;
    const Vector3 top = character->get_Target()->GetTopPoint();
    const Vector3 front = character->GetMidPoint();
    const Vector3 d{top.x - front.x, top.y - front.y, top.z - front.z};
    Ref<CreatureBehaviour> body = character->body;
    if (Object::OperatorBool(reachState) && d.x * d.x + d.y * d.y + d.z * d.z < reachDistance * reachDistance)
        reachState->Enter();
    else
    {
        // Below the target's top: climb straight up; else along the line to it.
        Vector2 normal{-1.0f, 0.0f};
        if (!(top.y > front.y))
        {
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            normal = length > 0.0f ? Vector2{-d.y / length, d.x / length} : Vector2{0.0f, 1.0f};
        }
        CharacterMotion::Drive(body->get_Body(), nullptr, character->walkSpeed, {0.0f, 0.0f}, body->walkAcceleration, 1.0f, normal);
    }
    character->FaceDirection(body->get_Body()->get_velocity().x);
    if (Object::OperatorBool(companionState))
        companionState->TryStart();
    return true;
}

void SwoopChaseState::DrawGizmos()
{
    RederEngine::Gizmos::set_color({1.0f, 0.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawWireSphere(character->get_Model()->get_position(), reachDistance);
}

REDER_CLASS_BEGIN(DirectedMoveState, "", "DirectedMoveState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(moveDirection);
    REDER_FIELD(moveAmount);
    REDER_FIELD(moveAnimState);
    REDER_FIELD(enableValue);
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(HandleInput);
    REDER_METHOD(UpdateDirection);
    REDER_METHOD(HasDirection);
    REDER_METHOD(SetBodyNormal);
    REDER_METHOD(Drive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwoopChaseState, "", "SwoopChaseState")
    REDER_METHOD(DrawGizmos);
    REDER_FIELD(reachState);
    REDER_FIELD(companionState);
    REDER_FIELD(chaseAnimState);
    REDER_FIELD(reachDistance);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
REDER_CLASS_END()
