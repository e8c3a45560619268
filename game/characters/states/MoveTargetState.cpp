#include "game/characters/states/MoveTargetState.h"

#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include <limits>

void MoveTargetState::ctor()
{
    ClearTarget();
}

bool MoveTargetState::SetTarget(WalkArgs value)
{
    target = value;
    // A target given while a lower state holds the character (standing) takes it at once; the
    // idle character polls the walk anyway.
    Ref<CharacterState> current = character->get_CurrentState();
    if (RederEngine::Object::OperatorBool(current) && !IsActive() && HasTargetOrSteering() && current->get_Priority() < get_Priority() &&
        character->body->physicsBody->get_IsGrounded())
        character->TryChangeState(this);
    return true;
}

bool MoveTargetState::HasTargetOrSteering() const
{
    return IsSteering() ? std::fabs(target.point.x) >= 0.1f : HasTarget();
}

void MoveTargetState::SetSteering(float x)
{
    target.kind = kSteering;
    target.point.x = x;
}

bool MoveTargetState::HasTarget() const
{
    return !std::isnan(target.get_WorldPoint().x);
}

void MoveTargetState::ClearTarget()
{
    target.kind = 1;
    target.point.x = std::numeric_limits<float>::quiet_NaN();
}

void MoveTargetState::Stop()
{
    ClearTarget();
    running = false;
    character->body->PlayState(0);
}

bool MoveTargetState::IsArrived(float delta, float threshold)
{
    return std::isnan(delta) || std::fabs(delta) < threshold;
}

Ref<RederEngine::Transform> MoveTargetState::get_Model()
{
    return character->get_Model();
}

void MoveTargetState::MoveToward(bool&, float, float)
{
}

REDER_CLASS_BEGIN(MoveTargetState, "", "MoveTargetState")
    REDER_FIELD(running);
    REDER_FIELD(walkAnimState);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Target);
    REDER_METHOD(SetTarget);
    REDER_METHOD(SetSteering);
    REDER_METHOD(HasTarget);
    REDER_METHOD(ClearTarget);
    REDER_METHOD(Stop);
    REDER_METHOD(IsArrived);
    REDER_METHOD(get_Model);
    REDER_METHOD(TakesSteering);
REDER_CLASS_END()
