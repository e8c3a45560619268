#include "game/characters/states/ApproachState.h"

#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CreatureBehaviour.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;
void ApproachState::ctor()
{
    distance = 7.0f;
    nextPriority = -1;
}

bool ApproachState::TryStart()
{
    if (!get_enabled() || !Object::OperatorBool(character->get_Target()))
        return false;
    Enter();
    return true;
}

bool ApproachState::UpdateState()
{
    Ref<Character> target = character->get_Target();
    if (!Object::OperatorBool(target))
    {
        Exit();
        return false;
    }
    const Vector2 d = character->GetTargetOffset();
    if (d.x * d.x + d.y * d.y > distance * distance)
    {
        Ref<CharacterBody> targetBody = Object::OperatorBool(target->body) ? target->body->get_PhysicsBody() : nullptr;
        const bool targetAirborne = Object::OperatorBool(targetBody) && !targetBody->get_IsGrounded();
        if (!(handOverWhenAirborne && targetAirborne))
        {
            character->body->WalkWith(-1, character->walkSpeed, d.x >= 0.0f ? 1.0f : -1.0f);
            return true;
        }
    }
    if (nextPriority >= 0)
        nextState->set_Priority(nextPriority);
    nextState->TryActivate();
    return true;
}

Ref<System::Object> ApproachState::HandleInput(int32_t, Ref<System::Object> value)
{
    set_enabled(std::nearbyint(Unbox<float>(value)) != 0.0f);
    return nullptr;
}

bool TimedPoseState::TryActivate()
{
    return character->TryChangeState(this);
}

void TimedPoseState::Enter()
{
    endTime = Time::get_time() + duration;
    if (poseAnimState >= 0)
        character->get_AnimStatePlayer()->Play(poseAnimState);
}

bool TimedPoseState::UpdateState()
{
    return endTime > Time::get_time();
}

Vector3 TimedPoseState::GetFootPoint()
{
    Vector3 p = character->GetMidPoint();
    p.y -= footOffset;
    return p;
}

void TimedPoseState::SetFootPoint(Vector3 point)
{
    point.y += footOffset;
    character->SetFrontPoint(point);
}

void HitboxEventAttackState::ctor()
{
    HitboxAttackState::ctor();
    onHitboxOn = New<RederEngine::Events::RederEvent>();
}

void HitboxEventAttackState::HitboxOn()
{
    HitboxAttackState::HitboxOn();
    onHitboxOn->Invoke();
}

REDER_CLASS_BEGIN(ApproachState, "", "ApproachState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(nextState);
    REDER_FIELD(distance);
    REDER_FIELD(nextPriority);
    REDER_FIELD(handOverWhenAirborne);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(HandleInput);
REDER_CLASS_END()
REDER_CLASS_BEGIN(TimedPoseState, "", "TimedPoseState")
    REDER_FIELD(duration);
    REDER_FIELD(poseAnimState);
    REDER_FIELD(footOffset);
    REDER_FIELD(endTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryActivate);
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(GetFootPoint);
    REDER_METHOD(SetFootPoint);
REDER_CLASS_END()
REDER_CLASS_BEGIN(HitboxEventAttackState, "", "HitboxEventAttackState")
    REDER_FIELD(onHitboxOn);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HitboxOn);
REDER_CLASS_END()
