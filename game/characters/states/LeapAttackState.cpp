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
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/Character.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
void SwingAttackState::Start()
{
    hitbox->set_isTrigger(true);
    hitbox->get_gameObject()->set_layer(ObjectKindTable::kDamageSourceLayer);
    hitbox->set_enabled(false);
}

void SwingAttackState::OnDrawGizmos()
{
    if (!Object::OperatorBool(damageSource))
        damageSource = GetComponent<DamageSource>();
    if (!Object::OperatorBool(hitbox))
        hitbox = GetComponent<RederEngine::Collider2D>();
    DrawReachGuide(character, range);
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

REDER_CLASS_BEGIN(SwingAttackState, "", "SwingAttackState")
    REDER_METHOD(OnDrawGizmos);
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
    REDER_METHOD(OnDrawGizmos);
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
