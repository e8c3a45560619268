#include "game/characters/HeroAbilities.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Time.h"
#include "game/characters/Character.h"
#include "game/characters/CreatureBehaviour.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/levels/mechanics/CharacterBody.h"

using RederEngine::Object;

bool GroundPoundState::TryBegin()
{
    if (!character->TryChangeState(this))
        return false;
    if (Object::OperatorBool(poundEffect))
        poundEffect->set_enabled(true);
    character->body->get_Body()->set_velocity({0.0f, -diveSpeed});
    if (events)
    {
        events->Invoke(0);
        events->Invoke(1);
    }
    return true;
}

bool GroundPoundState::UpdateState()
{
    if (!character->body->physicsBody->get_IsGrounded())
        return true;
    Exit();
    if (events)
    {
        events->Invoke(2);
        events->Invoke(3);
    }
    return false;
}

void GroundPoundState::Exit()
{
    if (Object::OperatorBool(poundEffect))
        poundEffect->set_enabled(false);
}

void DeviceState::Release()
{
    if (IsActive())
        character->StopState();
}

void WallState::Release(float seconds)
{
    clingBlockedUntil = RederEngine::Time::get_time() + seconds;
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
    REDER_FIELD(poundEffect);
    REDER_FIELD(landingEffectIndex);
    REDER_FIELD(diveSpeed);
    REDER_FIELD(events);
    REDER_CONSTRUCTOR(void());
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

REDER_CLASS_BEGIN(WallState, "", "WallState")
    REDER_FIELD(clingBlockedUntil);
    REDER_METHOD(Release);
REDER_CLASS_END()
