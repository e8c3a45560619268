// How characters take damage. A damage source touches the character; its hurt state asks the
// object kind table whether that kind may hurt this one, lowers the health, knocks the body back,
// plays a reaction and makes the character briefly invulnerable (flickering). HitPointState is the
// variant for creatures whose look follows their remaining hit points and which fade out on death.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/body/DamageSource.h"

class GameAction;
class HealthMeter;
class RegionTint;

class HurtState : public CharacterState
{
    REDER_CLASS(HurtState, CharacterState);

    class HitArgs final : public System::Object
    {
        REDER_CLASS(HitArgs, System::Object);
        void ctor(Ref<DamageSource> hitSource, Ref<RederEngine::Collider2D> hitCollider, float hitDamage)
        {
            source = hitSource;
            collider = hitCollider;
            damage = hitDamage;
        }
        Ref<DamageSource> source;
        Ref<RederEngine::Collider2D> collider;
        // The source's damage, or the one a forced hit gives.
        float damage;
    };
    // True takes the hit as handled.
    class HitFilter final : public DelegateOf<HitFilter, bool(Ref<HitArgs>)>
    {
        REDER_CLASS(HitFilter, System::MulticastDelegate);
    };

    void ctor();
    virtual float GetKnockbackFactor() { return 1.0f; }
    virtual float GetStunTime(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage) = 0;

    void Start() override;
    bool TryStart() override { return false; }
    bool UpdateState() override { return IsStunned(); }
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }

    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    bool TakeHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source);
    void TakeHitForced(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage);
    void ApplyHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage);
    void StartInvulnerability(float seconds);
    bool IsStunned();
    int32_t GetCharacterKind();
    // The flicker, while enabled.
    void Update();

    int32_t priority;
    Ref<RegionTint> tint;
    Ref<HitFilter> hitFilter;
    RederEngine::Vector2 knockback;
    float invulnerabilityTime;
    float stunnedUntil;
    float invulnerableUntil;

private:
    bool Filtered(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage);
};

// The reaction (sounds, animations, knockback bonus) chosen by the kind of the damage source.
// A reaction is [hurt sound, death sound, hurt state, death state, knockback bonus / 10000].
class ReactionHurtState final : public HurtState
{
    REDER_CLASS(ReactionHurtState, HurtState);
    void ctor();
    void Start() override;
    float GetKnockbackFactor() override { return knockbackFactor; }
    float GetStunTime(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source, float damage) override;

    Ref<System::Collections::Generic::Dictionary<int32_t, System::Array<int32_t>>> reactions;
    bool hurtSoundOnDeath;
    Ref<System::Array<int32_t>> defaultReaction;
    Ref<RederEngine::GameObject> soundObject;
    float knockbackFactor;
};
