#include "game/characters/states/SurfaceState.h"

#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/body/Contraption.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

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
    if (d.x * d.x + d.y * d.y < range * range && hops < maxHops)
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
