#include "game/characters/states/GroundPoundState.h"

#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <cmath>

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "api/core/Transform.h"
#include "game/framework/pools/PrefabPool.h"

using RederEngine::Object;
using RederEngine::Time;

Ref<RederEngine::Rigidbody2D> GroundPoundState::Body()
{
    return character->body->get_PhysicsBody()->get_Rigidbody();
}

// The hit area comes with the equipped pound gear; a gear may have none.
void GroundPoundState::SetEffectEnabled(bool on)
{
    if (Object::OperatorBool(poundEffect))
        poundEffect->set_enabled(on);
}

void GroundPoundState::Start()
{
    SetEffectEnabled(false);
    velocitySet = false;
    if (landingEffectIndex >= 0 && Object::OperatorBool(landingEffectPool))
        landingEffectPool->EnsureContainer();
}

bool GroundPoundState::TryBegin()
{
    Ref<CharacterState> current = character->get_CurrentState();
    if (!Object::OperatorBool(current) || current->get_Priority() < strongPriority)
    {
        character->SetState(this);
        startPriority = strongPriority;
        return true;
    }
    if (!character->TryChangeState(this))
        return false;
    startPriority = priority;
    return true;
}

int32_t GroundPoundState::get_Priority()
{
    if (!IsActive())
        return priority;
    return Time::get_time() - enterTime > 0.16f ? strongPriority : startPriority;
}

void GroundPoundState::Enter()
{
    AbilityState::Enter();
    Ref<RederEngine::Rigidbody2D> body = Body();
    savedDrag = body->get_drag();
    body->set_gravityScale(0.0f);
    body->set_velocity({0.0f, 0.0f});
    enterTime = Time::get_time();
    character->get_AnimStatePlayer()->Play(poundAnimation);
    velocitySet = false;
    SetEffectEnabled(true);
    RaiseEvent(0);
    diving = false;
}

bool GroundPoundState::UpdateState()
{
    if (character->body->get_PhysicsBody()->get_IsGrounded())
    {
        SpawnLandingEffect();
        RestoreBody();
        StopEffect();
        character->body->PlayState(0);
        RaiseEvent(2);
        return false;
    }
    if (diving)
    {
        if (!velocitySet)
        {
            velocitySet = true;
            RestoreBody();
            Body()->set_velocity({0.0f, -kDiveSpeed});
        }
        return !CheckRebound();
    }
    if (CheckRebound())
        return false;
    if (Time::get_time() - enterTime > kHoverTime)
    {
        diving = true;
        RaiseEvent(1);
    }
    return true;
}

bool GroundPoundState::CheckRebound()
{
    if (Body()->get_velocity().y <= 9.0f)
        return false;
    RestoreBody();
    StopEffect();
    character->body->PlayState(0);
    return true;
}

void GroundPoundState::RestoreBody()
{
    Ref<RederEngine::Rigidbody2D> body = Body();
    body->set_drag(savedDrag);
    body->set_gravityScale(1.0f);
}

void GroundPoundState::StopEffect()
{
    SetEffectEnabled(false);
    velocitySet = false;
}

void GroundPoundState::Exit()
{
    AbilityState::Exit();
    RestoreBody();
    StopEffect();
}

void GroundPoundState::SpawnLandingEffect()
{
    if (landingEffectIndex >= 0 && Object::OperatorBool(landingEffectPool))
    {
        Ref<RederEngine::Transform> model = character->get_Model();
        const RederEngine::Vector3 at = model->get_localPosition();
        landingEffectPool->Spawn(landingEffectIndex, model->get_parent(), at.x, at.y, at.z);
    }
    RaiseEvent(3);
}

void GroundPoundState::RaiseEvent(int32_t code)
{
    if (events)
        events->Invoke(code);
}

REDER_CLASS_BEGIN(AbilityEventHandler, "", "AbilityEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(AbilityFlagHandler, "", "AbilityFlagHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GroundPoundState, "", "GroundPoundState")
    REDER_FIELD(landingEffectPool);
    REDER_FIELD(landingEffectIndex);
    REDER_FIELD(poundEffect);
    REDER_FIELD(poundAnimation);
    REDER_FIELD_ACCESS(enterTime, kFieldPrivate);
    REDER_FIELD_ACCESS(savedDrag, kFieldPrivate);
    REDER_FIELD_ACCESS(velocitySet, kFieldPrivate);
    REDER_FIELD(strongPriority);
    REDER_FIELD_ACCESS(startPriority, kFieldPrivate);
    REDER_FIELD_ACCESS(diving, kFieldPrivate);
    REDER_FIELD(events);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SpawnLandingEffect);
    REDER_METHOD(RestoreBody);
    REDER_METHOD(StopEffect);
    REDER_METHOD(CheckRebound);
    REDER_METHOD(RaiseEvent);
REDER_CLASS_END()
