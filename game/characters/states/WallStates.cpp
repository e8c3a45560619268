#include "game/characters/states/WallStates.h"

#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CreatureBehaviour.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/body/BodyControl.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/characters/core/Character.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

bool SteersAwayFromWall(const Ref<MoveTargetState>& walk, bool towardPositiveX, float frontX)
{
    // A steering value below 0.1 counts as none.
    if (!Object::OperatorBool(walk) || !walk->HasTargetOrSteering())
        return false;
    const WalkArgs target = walk->get_Target();
    const float d = walk->IsSteering() ? target.point.x : target.get_WorldPoint().x - frontX;
    return towardPositiveX ? d < 0.0f : d >= 0.0f;
}

Ref<RederEngine::Rigidbody2D> WallState::Body()
{
    return character->body->get_PhysicsBody()->get_Rigidbody();
}

bool WallState::ShouldRelease()
{
    return character->body->get_PhysicsBody()->get_IsGrounded() || releaseUntil > Time::get_time()
        || Body()->get_velocity().y > 0.57f;
}

bool WallState::IsSteeringAway(bool wallOnRight)
{
    return SteersAwayFromWall(walk, wallOnRight, character->GetMidPoint().x);
}

bool WallState::HasWall(bool wallOnRight)
{
    const RederEngine::Vector3 front = character->GetMidPoint();
    const float h = character->size * 0.27f;
    const float x = wallOnRight ? front.x + probeDistance : front.x - probeDistance;
    const Vector2 direction = {wallOnRight ? -1.0f : 1.0f, 0.0f};
    Ref<RederEngine::GameObject> self = character->get_gameObject();
    for (float y : {front.y + h, front.y - h})
    {
        const RederEngine::RaycastHit2D hit
            = RederEngine::Physics2D::Raycast({x, y}, direction, probeDistance, JumpPhysics::GroundMask());
        Ref<RederEngine::Collider2D> collider = hit.get_collider();
        if (!Object::OperatorBool(collider) || collider->get_isTrigger())
            return false;
        Ref<RederEngine::Rigidbody2D> owner = collider->get_attachedRigidbody();
        if (!Object::OperatorBool(owner) || Object::OperatorEquals(owner->get_gameObject(), self))
            return false;
    }
    return true;
}

void WallState::Update()
{
    if (ShouldRelease())
        return;
    Ref<CharacterState> current = character->get_CurrentState();
    if (Object::OperatorBool(current) && current->get_Priority() >= get_Priority())
        return;
    const Vector2 velocity = Body()->get_velocity();
    if (velocity.y > 0.0f)
        return;
    const float w = character->walkSpeed * 0.18f;
    if (velocity.x > -w && !IsSteeringAway(true) && HasWall(true))
    {
        wallOnLeft = false;
        character->SetState(this);
    }
    else if (velocity.x < w && !IsSteeringAway(false) && HasWall(false))
    {
        wallOnLeft = true;
        character->SetState(this);
    }
}

void WallState::Enter()
{
    PrioritizedState::Enter();
    character->body->Face(!wallOnLeft);
    character->get_AnimStatePlayer()->Play(clingAnimation);
    enterTime = Time::get_time();
}

bool WallState::UpdateState()
{
    if (ShouldRelease())
    {
        character->body->PlayState(0);
        Exit();
        return false;
    }
    if (IsSteeringAway(!wallOnLeft) || !HasWall(!wallOnLeft))
    {
        Exit();
        return false;
    }
    const float push = character->walkSpeed * 0.18f * (wallOnLeft ? -1.0f : 1.0f);
    const float t = std::min(Time::get_time() - enterTime, 1.0f);
    const float vy = std::max(Body()->get_velocity().y, -kFallCap * t * t);
    const float k = std::clamp(vy / -kFallCap, 0.2f, 1.0f);
    Body()->set_velocity({push * k, vy});
    return true;
}

void WallState::Exit()
{
    PrioritizedState::Exit();
    releaseUntil = Time::get_time() + 0.15f;
}

void WallState::Release(float seconds)
{
    releaseUntil = Time::get_time() + seconds;
}

void WallSlideState::ctor()
{
    maxLift = 40.0f;
    wallPush = 20.0f;
    probeAhead = 0.8f;
    slideSpeed = -5.0f;
    pushOffImpulse = 5.0f;
}

Ref<RederEngine::Transform> WallSlideState::get_Model()
{
    return character->get_Model();
}

Ref<CharacterBody> WallSlideState::get_CharacterBody()
{
    return character->body->get_PhysicsBody();
}

Ref<RederEngine::Rigidbody2D> WallSlideState::get_Rigidbody()
{
    return get_CharacterBody()->get_Rigidbody();
}

bool WallSlideState::WallAhead(bool towardNegativeX)
{
    const RederEngine::Vector3 front = character->GetMidPoint();
    const float x = towardNegativeX ? front.x - probeAhead : front.x + probeAhead;
    const float h = 0.27f * character->size;
    Ref<RederEngine::Collider2D> upper = RederEngine::Physics2D::OverlapPoint({x, front.y + h}, JumpPhysics::GroundMask());
    if (!Object::OperatorBool(upper) || upper->get_isTrigger())
        return false;
    Ref<RederEngine::Collider2D> lower = RederEngine::Physics2D::OverlapPoint({x, front.y - h}, JumpPhysics::GroundMask());
    return Object::OperatorBool(lower) && !lower->get_isTrigger();
}

bool WallSlideState::SteersAway(bool facingPositiveX)
{
    return SteersAwayFromWall(walk, facingPositiveX, character->GetMidPoint().x);
}

void WallSlideState::Update()
{
    Ref<CharacterState> current = character->get_CurrentState();
    if (Object::OperatorBool(current) && current->get_Priority() >= get_Priority())
        return;
    if (get_CharacterBody()->get_IsGrounded() || Time::get_time() < regrabTime)
        return;
    const float scale = get_Model()->get_localScale().x;
    const bool facingPositive = scale > 0.0f;
    if (SteersAway(facingPositive) || !WallAhead(scale <= 0.0f))
        return;
    character->body->Face(facingPositive);
    character->SetState(this);
}

void WallSlideState::Enter()
{
    PrioritizedState::Enter();
    character->get_AnimStatePlayer()->Play(slideAnimState);
}

bool WallSlideState::UpdateState()
{
    const float scale = get_Model()->get_localScale().x;
    if (get_CharacterBody()->get_IsGrounded() || SteersAway(scale >= 0.0f) || !WallAhead(scale < 0.0f))
    {
        Exit();
        return false;
    }
    BodyControl::LiftToVerticalSpeed(get_Rigidbody(), slideSpeed, maxLift);
    get_Rigidbody()->AddForce({scale < 0.0f ? -wallPush : wallPush, 0.0f}, RederEngine::ForceMode2D::Force);
    return true;
}

void WallSlideState::Exit()
{
    PrioritizedState::Exit();
    regrabTime = Time::get_time() + kRegrabDelay;
    const float scale = get_Model()->get_localScale().x;
    get_Rigidbody()->AddForce({scale < 0.0f ? pushOffImpulse : -pushOffImpulse, 0.0f}, RederEngine::ForceMode2D::Impulse);
}

REDER_CLASS_BEGIN(WallState, "", "WallState")
    REDER_FIELD(probeDistance);
    REDER_FIELD(clingAnimation);
    REDER_FIELD_ACCESS(wallOnLeft, kFieldPrivate);
    REDER_FIELD_ACCESS(releaseUntil, kFieldPrivate);
    REDER_FIELD(walk);
    REDER_FIELD_ACCESS(enterTime, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
    REDER_METHOD(Release);
    REDER_METHOD(get_WallOnLeft);
    REDER_METHOD(ShouldRelease);
    REDER_METHOD(IsSteeringAway);
    REDER_METHOD(HasWall);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WallSlideState, "", "WallSlideState")
    REDER_FIELD(maxLift);
    REDER_FIELD(wallPush);
    REDER_FIELD(probeAhead);
    REDER_FIELD(slideSpeed);
    REDER_FIELD(pushOffImpulse);
    REDER_FIELD(slideAnimState);
    REDER_FIELD(walk);
    REDER_FIELD_ACCESS(regrabTime, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
    REDER_METHOD(WallAhead);
    REDER_METHOD(SteersAway);
    REDER_METHOD(get_Model);
    REDER_METHOD(get_CharacterBody);
    REDER_METHOD(get_Rigidbody);
REDER_CLASS_END()
