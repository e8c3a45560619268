#include "game/characters/states/HurtState.h"

#include "game/characters/core/CreatureBehaviour.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/characters/body/HealthMeter.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "game/characters/core/RegionTint.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
constexpr float kHurtForever = std::numeric_limits<float>::infinity();

// The body's rigidbody while the body object is alive, else null.
Ref<RederEngine::Rigidbody2D> HurtBodyOf(const Ref<Character>& character)
{
    return Object::OperatorBool(character->body) ? character->body->get_BodyIfAlive() : nullptr;
}
} // namespace

void HurtState::ctor()
{
    knockback = {5.5f, 9.5f};
    invulnerabilityTime = 1.6f;
}

void HurtState::Start()
{
    set_enabled(false);
}

bool HurtState::Filtered(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage)
{
    return hitFilter && hitFilter->Invoke(New<HitArgs>(source, collider, damage));
}

void HurtState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (get_enabled())
        return; // invulnerable: the flicker runs
    if (collider->get_gameObject()->get_layer() != ObjectKindTable::get_Instance()->get_Layer())
        return;
    if (!character->CanInterrupt(priority))
        return;
    Ref<DamageSource> source = collider->GetComponent<DamageSource>();
    if (!Object::OperatorBool(source))
        return;
    if (!ObjectKindTable::get_Instance()->Relates(source->get_Kind(), character->kind))
        return;
    if (Filtered(collider, source, source->get_Damage()))
        return;
    character->SetState(this);
    ApplyHit(collider, source, source->get_Damage());
}

bool HurtState::TakeHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source)
{
    if (Filtered(collider, source, source->get_Damage()))
        return true;
    if (!character->TryChangeState(this))
        return false;
    ApplyHit(collider, source, source->get_Damage());
    return true;
}

void HurtState::TakeHitForced(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage)
{
    if (character->IsDead())
        return;
    character->PlayIdle();
    character->EndCurrentState();
    if (Filtered(collider, source, damage))
        return;
    character->SetState(this);
    ApplyHit(collider, source, damage);
}

void HurtState::ApplyHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage)
{
    Ref<HealthMeter> health = character->health;
    health->set_value(health->value - damage);
    const Vector2 k{character->get_FacingRight() ? -knockback.x : knockback.x, knockback.y};
    const float now = Time::get_time();
    if (!character->IsDead())
    {
        invulnerableUntil = now + invulnerabilityTime;
        set_enabled(true);
    }
    stunnedUntil = now + GetStunTime(collider, source, damage);
    const float f = GetKnockbackFactor();
    Ref<RederEngine::Rigidbody2D> rigidbody = character->body->get_Body();
    const Vector2 v = rigidbody->get_velocity();
    rigidbody->set_velocity(k * f + v * (1.0f - f));
    if (Object::OperatorBool(source))
        source->OnHit(New<HitInfo>(character->kind, HurtBodyOf(character)));
}

void HurtState::StartInvulnerability(float seconds)
{
    invulnerableUntil = Time::get_time() + seconds;
    set_enabled(true);
}

bool HurtState::IsStunned()
{
    return stunnedUntil > Time::get_time();
}

int32_t HurtState::GetCharacterKind()
{
    return character->kind;
}

void HurtState::Update()
{
    const float now = Time::get_time();
    if (invulnerableUntil < now)
    {
        if (Object::OperatorBool(tint))
            tint->ApplyColour({1.0f, 1.0f, 1.0f, 1.0f});
        // Restarting the object's physics contacts reports a source still touching it anew.
        Ref<RederEngine::GameObject> self = get_gameObject();
        self->SetActive(false);
        self->SetActive(true);
        set_enabled(false);
        return;
    }
    float alpha = 1.0f;
    if (!(Time::get_timeScale() < 0.01f))
        alpha = static_cast<int64_t>(now * 60.0f) % 6 < 2 ? 0.0f : 1.0f;
    if (Object::OperatorBool(tint))
        tint->ApplyColour({1.0f, 1.0f, 1.0f, alpha});
}

void ReactionHurtState::ctor()
{
    HurtState::ctor();
    hurtSoundOnDeath = true;
    knockbackFactor = 1.0f;
}

void ReactionHurtState::Start()
{
    set_enabled(false);
    if (!Object::OperatorBool(soundObject))
        soundObject = get_gameObject();
}

float ReactionHurtState::GetStunTime(Ref<RederEngine::Collider2D>, Ref<DamageSource> source, float)
{
    Ref<System::Array<int32_t>> r = defaultReaction;
    if (Object::OperatorBool(source) && reactions)
    {
        Ref<System::Array<int32_t>> found;
        if (reactions->TryGetValue(source->get_Kind(), found))
            r = found;
    }
    knockbackFactor = static_cast<float>((*r)[4]) * 0.0001f + 1.0f;
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    if (character->IsDead())
    {
        if (hurtSoundOnDeath)
            AkSoundEngine::PostEvent(static_cast<uint32_t>((*r)[0]), soundObject);
        AkSoundEngine::PostEvent(static_cast<uint32_t>((*r)[1]), soundObject);
        player->Play((*r)[3]);
        return kHurtForever;
    }
    AkSoundEngine::PostEvent(static_cast<uint32_t>((*r)[0]), soundObject);
    player->PlayStateVariant((*r)[2]);
    return player->get_StateLength();
}

REDER_CLASS_BEGIN(HurtState::HitArgs, "", "HitArgs")
    REDER_FIELD(source);
    REDER_FIELD(collider);
    REDER_FIELD(damage);
    REDER_CONSTRUCTOR(void(Ref<DamageSource>, Ref<RederEngine::Collider2D>, float));
REDER_CLASS_END()

REDER_CLASS_BEGIN(HurtState::HitFilter, "", "HitFilter")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HurtState, "", "HurtState")
    REDER_FIELD(priority);
    REDER_FIELD(tint);
    REDER_FIELD(hitFilter);
    REDER_FIELD(knockback);
    REDER_FIELD(invulnerabilityTime);
    REDER_FIELD(stunnedUntil);
    REDER_FIELD(invulnerableUntil);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetKnockbackFactor);
    REDER_METHOD(GetStunTime);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(TakeHit);
    REDER_METHOD(TakeHitForced);
    REDER_METHOD(ApplyHit);
    REDER_METHOD(StartInvulnerability);
    REDER_METHOD(IsStunned);
    REDER_METHOD(GetCharacterKind);
    REDER_METHOD(Update);
    REDER_NESTED(HitArgs);
    REDER_NESTED(HitFilter);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReactionHurtState, "", "ReactionHurtState")
    REDER_FIELD(reactions);
    REDER_FIELD(hurtSoundOnDeath);
    REDER_FIELD(defaultReaction);
    REDER_FIELD(soundObject);
    REDER_FIELD(knockbackFactor);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
