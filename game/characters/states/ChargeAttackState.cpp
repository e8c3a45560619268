#include "game/characters/states/ChargeAttackState.h"
#include "game/characters/states/LeapAttackState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/characters/body/CharacterBody.h"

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

void SwingAttackState::Start()
{
    hitbox->set_isTrigger(true);
    hitbox->get_gameObject()->set_layer(ObjectKindTable::kDamageSourceLayer);
    hitbox->set_enabled(false);
}

bool SwingAttackState::TryStart()
{
    if (!IsTargetWithin(character, range))
        return false;
    Enter();
    return true;
}

void SwingAttackState::Enter()
{
    elapsed = -RederEngine::Random::Range(0.0f, maxDelay);
    endTime = std::numeric_limits<float>::infinity();
    character->body->PlayState(0);
}

bool SwingAttackState::UpdateState()
{
    const float previous = elapsed;
    elapsed += Time::get_deltaTime();
    if (elapsed <= 0.0f)
        return true;
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (previous <= 0.0f)
    {
        player->Play(attackAnimState);
        endTime = player->get_StateLength();
    }
    const bool on = hitStart <= elapsed && elapsed < hitStart + hitLength;
    if (hitbox->get_enabled() != on)
    {
        character->body->get_Body()->WakeUp();
        hitbox->set_enabled(on);
    }
    if (elapsed > endTime)
    {
        Exit();
        return false;
    }
    return true;
}

void SwingAttackState::Exit()
{
    hitbox->set_enabled(false);
    if (turnAfter)
        character->TurnAround();
}

void LeapAttackState::ctor()
{
    windupAnimState = -1;
    landAnimState = -1;
    leapHeight = 45.0f;
}

bool LeapAttackState::TryStart()
{
    if (!Object::OperatorBool(character->get_Target()) || !get_enabled())
        return false;
    if (!character->body->get_PhysicsBody()->get_IsGrounded() || !IsTargetWithin(character, range))
        return false;
    Enter();
    return true;
}

void LeapAttackState::Enter()
{
    phase = 0.0f;
    if (windupAnimState < 0)
        return;
    Ref<CreatureBehaviour> body = character->body;
    body->PlayState(0);
    Ref<RederEngine::Rigidbody2D> ground = body->get_PhysicsBody()->GetGroundBody();
    body->get_Body()->set_velocity(Object::OperatorBool(ground) ? ground->get_velocity() : Vector2{0.0f, 0.0f});
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->Play(windupAnimState);
    phase = 0.025f - player->get_StateLength();
}

bool LeapAttackState::UpdateState()
{
    Ref<CharacterBody> physics = character->body->get_PhysicsBody();
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (phase <= 0.0f)
    {
        // Without a target or ground the wind-up waits.
        if (Object::OperatorBool(character->get_Target()) && physics->get_IsGrounded())
        {
            phase += Time::get_deltaTime();
            if (phase > 0.0f)
                phase = Leap() + kFlightBase;
        }
        return true;
    }
    if (phase < kFlightEnd)
    {
        if (!physics->get_IsGrounded())
        {
            const float vy = character->body->get_Body()->get_velocity().y;
            player->set_NormalizedTime(std::clamp((1.0f - vy / (phase - kFlightBase)) * 0.5f, 0.0f, 1.0f));
            return true;
        }
        phase = kLanding;
        if (landAnimState < 0)
        {
            Exit();
            return false;
        }
        player->Play(landAnimState);
        player->set_Speed(player->get_Speed() * RederEngine::Random::Range(0.8f, 1.2f));
        phase = kLanding + player->get_StateLength();
        hitbox->set_enabled(false);
        return true;
    }
    if (phase > kLanding)
    {
        phase -= Time::get_deltaTime();
        return true;
    }
    Exit();
    return false;
}

void LeapAttackState::Exit()
{
    hitbox->set_enabled(false);
}

float LeapAttackState::GetEffectiveGravity()
{
    return RederEngine::Physics2D::get_gravity().y * character->body->get_Body()->get_gravityScale();
}

float LeapAttackState::Leap()
{
    hitbox->set_enabled(true);
    Ref<CreatureBehaviour> body = character->body;
    body->get_PhysicsBody()->LeaveGround(0.2f);
    character->get_AnimStatePlayer()->Play(leapAnimState);
    const float g = GetEffectiveGravity();
    const float t = std::sqrt(2.0f * leapHeight / -g);
    const float d = character->GetTargetOffset().x;
    // A target behind gets a short hop toward +x; which way that should go is the designers' call.
    const float vx = d * character->get_Model()->get_localScale().x >= 0.0f ? std::clamp(d, -range, range) * 0.5f / t : 0.25f * t * range;
    Ref<RederEngine::Rigidbody2D> rigidbody = body->get_Body();
    rigidbody->set_velocity({vx + rigidbody->get_velocity().x, -g * t});
    return -g * t;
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
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwingAttackState, "", "SwingAttackState")
    REDER_FIELD(damageSource);
    REDER_FIELD(hitbox);
    REDER_FIELD(range);
    REDER_FIELD(attackAnimState);
    REDER_FIELD(hitStart);
    REDER_FIELD(hitLength);
    REDER_FIELD(maxDelay);
    REDER_FIELD(priority);
    REDER_FIELD(turnAfter);
    REDER_FIELD(elapsed);
    REDER_FIELD(endTime);
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(IsSwinging);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LeapAttackState, "", "LeapAttackState")
    REDER_FIELD(hitbox);
    REDER_FIELD(range);
    REDER_FIELD(windupAnimState);
    REDER_FIELD(landAnimState);
    REDER_FIELD(leapAnimState);
    REDER_FIELD(leapHeight);
    REDER_FIELD(phase);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
    REDER_METHOD(IsWindingUp);
    REDER_METHOD(GetEffectiveGravity);
    REDER_METHOD(Leap);
REDER_CLASS_END()
