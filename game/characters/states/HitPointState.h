// Hit points and hurting: the hit-point state, the animated hurt state, the hurt event and the
// contact damage relay.
#pragma once
#include "api/core/RederEvent.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/body/DamageSource.h"
#include "game/characters/states/HurtState.h"

class GameAction;
class HealthMeter;

// (collider, source): the scene's listeners.
using HurtEventBase = RederEngine::Events::RederEvent2<RederEngine::Collider2D, DamageSource>;
class HurtEvent final : public HurtEventBase
{
    REDER_CLASS(HurtEvent, HurtEventBase);
};

class AnimatedHurtState final : public HurtState
{
    REDER_CLASS(AnimatedHurtState, HurtState);
    void ctor()
    {
        HurtState::ctor();
        onHurt = New<HurtEvent>();
    }
    float GetStunTime(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage) override;

    int32_t hurtAnimState;
    int32_t deathAnimState;
    Ref<HurtEvent> onHurt;
};

class HitPointState final : public CharacterState
{
    REDER_CLASS(HitPointState, CharacterState);
    static constexpr int32_t kDamageLayer = 15;

    void ctor() { priority = 1; }
    void Start() override;
    bool TryStart() override { return false; }
    bool UpdateState() override { return false; }
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    void OnHealthChanged(Ref<HealthMeter> meter, float previous);
    void PlayHealthAnim();

    int32_t hurtAnimState;
    Ref<System::Array<int32_t>> healthAnimStates;
    int32_t deathAnimState;
    Ref<RederEngine::Rigidbody2D> rigidbody;
    Ref<GameAction> pendingAction;
    int32_t priority;
    int32_t kind;

private:
    void StartFade();
};

// Turns a touch into a damage report to its receiver instead of a hit on a character.
class ContactDamageRelay final : public DamageSource
{
    REDER_CLASS(ContactDamageRelay, DamageSource);
    void ctor() { active = true; }
    float get_Damage() override { return damage; }
    void set_Damage(float value) override { damage = value; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    static bool Touches(Ref<RederEngine::Collider2D> a, Ref<RederEngine::Collider2D> b);

    Ref<RederEngine::Collider2D> targetCollider;
    bool active;
    float damage;
    Ref<System::Object> receiver; // an IDamageReceiver
};
