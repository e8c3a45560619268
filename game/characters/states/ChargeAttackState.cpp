#include "game/characters/states/ChargeAttackState.h"
#include "game/characters/states/LeapAttackState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/kinds/HitInfo.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

bool IsTargetWithin(Ref<Character> character, float range)
{
    if (!Object::OperatorBool(character->get_Target()))
        return false;
    const float reach = range * character->get_Model()->get_localScale().x;
    const Vector2 d = character->GetTargetOffset();
    return d.x * d.x + d.y * d.y < reach * reach;
}

void DrawReachGuide(Ref<Character> character, float range)
{
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 1.0f, 1.0f});
    RederEngine::Gizmos::DrawWireSphere(character->GetMidPoint(), std::fabs(range * character->get_Model()->get_localScale().x));
}

void ChargeHitRelay::OnHit(Ref<HitInfo>)
{
    if (owner->character->IsIdle())
        owner->character->body->PlayState(0);
    else if (owner->hitbox->get_enabled())
        owner->hitbox->set_enabled(false);
    owner->StartRecovery(owner->hitRecoverAnimState);
}

void ChargeAttackState::ctor()
{
    windupAnimState = -1;
    chargeAnimState = -1;
    recoverAnimState = -1;
    hitRecoverAnimState = -1;
    pushTime = 1.5f;
    chargeSpeed = 9.0f;
}

void ChargeAttackState::Start()
{
    Ref<ChargeHitRelay> relay = get_gameObject()->AddComponent<ChargeHitRelay>();
    relay->owner = this;
    relay->set_Kind(hitKind);
    SetHitbox(false);
    charging = false;
}

void ChargeAttackState::SetHitbox(bool on)
{
    if (hitbox->get_enabled() != on)
        hitbox->set_enabled(on);
}

void ChargeAttackState::Enter()
{
    if (!hitboxOnlyWhileCharging)
        SetHitbox(true);
    charging = true;
    if (windupAnimState < 0)
    {
        phaseTime = 0.0f;
        return;
    }
    character->body->PlayState(-1);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(windupAnimState, false);
    phaseTime = player->get_StateLength() - 1.5f * Time::get_deltaTime();
}

bool ChargeAttackState::UpdateState()
{
    const float dt = Time::get_deltaTime();
    if (!charging)
    {
        phaseTime -= dt;
        return phaseTime > 0.0f;
    }
    if (phaseTime >= 0.0f)
    {
        phaseTime -= dt;
        return true;
    }
    phaseTime -= dt;
    Ref<CreatureBehaviour> body = character->body;
    if (phaseTime < -maxChargeTime || (phaseTime < -0.2f * maxChargeTime && body->get_IsStopped()))
    {
        body->PlayState(0);
        if (recoverAnimState < 0)
        {
            Exit();
            return false;
        }
        SetHitbox(false);
        StartRecovery(recoverAnimState);
        return true;
    }
    SetHitbox(true);
    if (-phaseTime < pushTime)
        body->WalkWith(chargeAnimState, chargeSpeed, character->get_FacingRight() ? 1.0f : -1.0f);
    return true;
}

void ChargeAttackState::Exit()
{
    // The hitbox belongs to the attack: an interrupted charge leaves it off.
    SetHitbox(false);
    charging = false;
}

void ChargeAttackState::StartRecovery(int32_t animState)
{
    Ref<CreatureBehaviour> body = character->body;
    body->ResetWalkState();
    charging = false;
    body->PlayState(0);
    if (animState < 0)
    {
        phaseTime = 0.0f;
        return;
    }
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(animState, false);
    phaseTime = player->get_StateLength();
}

void ChargeAttackState::OnHitStop()
{
    character->body->ResetWalkState();
    SetHitbox(false);
    phaseTime = Time::get_time();
}

bool RangedChargeAttackState::TryStart()
{
    if (!Object::OperatorBool(character->get_Target()))
        return false;
    if (Time::get_time() < phaseTime + 5.0f * Time::get_deltaTime() || !IsTargetWithin(character, range))
        return false;
    Enter();
    return true;
}

REDER_CLASS_BEGIN(ChargeHitRelay, "", "ChargeHitRelay")
    REDER_FIELD(owner);
    REDER_METHOD(OnHit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChargeAttackState, "", "ChargeAttackState")
    REDER_FIELD(windupAnimState);
    REDER_FIELD(chargeAnimState);
    REDER_FIELD(recoverAnimState);
    REDER_FIELD(hitRecoverAnimState);
    REDER_FIELD(maxChargeTime);
    REDER_FIELD(hitboxOnlyWhileCharging);
    REDER_FIELD(hitKind);
    REDER_FIELD(hitbox);
    REDER_FIELD(pushTime);
    REDER_FIELD(chargeSpeed);
    REDER_FIELD(phaseTime);
    REDER_FIELD(charging);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(StartRecovery);
    REDER_METHOD(OnHitStop);
    REDER_METHOD(IsWindingUp);
    REDER_METHOD(HasChargedLongEnough);
    REDER_METHOD(SetHitbox);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RangedChargeAttackState, "", "RangedChargeAttackState")
    REDER_FIELD(range);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(OnDrawGizmos);
REDER_CLASS_END()
