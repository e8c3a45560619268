#include "game/characters/HeroAbilities.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/AnimStatePlayer.h"
#include "game/characters/Character.h"
#include "game/characters/CreatureBehaviour.h"
#include "game/characters/PrefabPool.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/levels/mechanics/CharacterBody.h"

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
    // The landing effect's pool keeps no container yet: spawning is left to the pool when it lands.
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
    // The effect itself waits for the prefab pool's spawning; the report is made either way.
    RaiseEvent(3);
}

void GroundPoundState::RaiseEvent(int32_t code)
{
    if (events)
        events->Invoke(code);
}

void DeviceState::Release()
{
    if (IsActive())
        character->StopState();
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

REDER_CLASS_BEGIN(HeroAppearance, "", "HeroAppearance")
    REDER_FIELD(front);
    REDER_FIELD(back);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DeviceState, "", "DeviceState")
    REDER_FIELD(appearance);
    REDER_FIELD(allowJumpOff);
    REDER_FIELD(anchor);
    REDER_FIELD(onChanged);
    REDER_METHOD(Release);
REDER_CLASS_END()
