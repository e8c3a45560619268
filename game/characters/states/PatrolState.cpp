#include "game/characters/states/PatrolState.h"

#include "game/characters/core/Character.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/core/GroundBody.h"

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
