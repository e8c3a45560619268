#include "game/characters/states/ClingState.h"

#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include <numbers>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

void ClingState::ctor()
{
    otherGravityScale = 1.0f;
    probeMask = 129;
    probeLength = 0.8f;
}

void ClingState::SwapGravity()
{
    Ref<RederEngine::Rigidbody2D> body = character->body->get_Body();
    const float own = body->get_gravityScale();
    body->set_gravityScale(otherGravityScale);
    otherGravityScale = own;
}

bool ClingState::TryStart()
{
    if (Object::OperatorBool(character->target))
        return false;
    const Vector3 p = character->get_Model()->get_position();
    swapped = RederEngine::RaycastHit2D::ToBool(RederEngine::Physics2D::Raycast({p.x, p.y}, {0.0f, -1.0f}, probeLength, probeMask));
    if (swapped)
    {
        character->get_AnimStatePlayer()->Play(clingAnimState);
        SwapGravity();
    }
    return true;
}

bool ClingState::UpdateState()
{
    if (Object::OperatorBool(watchState))
        watchState->TryStart();
    if (Object::OperatorBool(character->target))
    {
        Exit();
        return false;
    }
    return true;
}

void ClingState::Exit()
{
    if (!swapped)
        return;
    SwapGravity();
    swapped = false;
}

REDER_CLASS_BEGIN(ClingState, "", "ClingState")
    REDER_FIELD(otherGravityScale);
    REDER_FIELD(clingAnimState);
    REDER_FIELD(watchState);
    REDER_FIELD(probeMask);
    REDER_FIELD(probeLength);
    REDER_FIELD(swapped);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SwapGravity);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HoldReleaseHandler, "", "HoldReleaseHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Holdable, "", "Holdable")
REDER_CLASS_END()
