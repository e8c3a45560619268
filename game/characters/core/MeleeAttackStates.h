// Close-combat creature states: a charge at the target with a damaging hitbox (pushed, or started
// by itself within range), a swing whose hitbox is on for a window of its animation, and a leap on
// a ballistic arc at the target. The polled ones start within `range` times the model's x scale.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/characters/core/CharacterState.h"
#include "game/characters/body/DamageSource.h"

class ChargeAttackState;

// The charge's damage source: a victim's report ends the charge into its hit recovery.
class ChargeHitRelay final : public DamageSource
{
    REDER_CLASS(ChargeHitRelay, DamageSource);
    void OnHit(Ref<HitInfo> report) override;

    Ref<ChargeAttackState> owner;
};

class ChargeAttackState : public CharacterState
{
    REDER_CLASS(ChargeAttackState, CharacterState);
    void ctor();

    void Start() override;
    bool TryStart() override { return false; }
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    // A negative state skips the recovery.
    void StartRecovery(int32_t animState);
    // Wired in scenes: ends the push and stamps the stop.
    void OnHitStop();
    bool IsWindingUp() const { return phaseTime >= 0.0f; }
    bool HasChargedLongEnough() const { return pushTime <= -phaseTime; }
    void SetHitbox(bool on);

    int32_t windupAnimState;
    int32_t chargeAnimState;
    int32_t recoverAnimState;
    int32_t hitRecoverAnimState;
    float maxChargeTime;
    bool hitboxOnlyWhileCharging;
    int32_t hitKind;
    Ref<RederEngine::Collider2D> hitbox;
    float pushTime;
    float chargeSpeed;
    float phaseTime;
    bool charging;
    int32_t priority;
};

class RangedChargeAttackState final : public ChargeAttackState
{
    REDER_CLASS(RangedChargeAttackState, ChargeAttackState);
    void ctor() { ChargeAttackState::ctor(); }
    bool TryStart() override;

    float range;
};

class SwingAttackState final : public CharacterState
{
    REDER_CLASS(SwingAttackState, CharacterState);
    void Start() override;
    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    bool IsSwinging() const { return elapsed > 0.0f; }

    Ref<DamageSource> damageSource;
    Ref<RederEngine::Collider2D> hitbox;
    float range;
    int32_t attackAnimState;
    float hitStart;
    float hitLength;
    float maxDelay;
    int32_t priority;
    bool turnAfter;
    float elapsed;
    float endTime;
};

// `phase`: <= 0 the wind-up countdown, 5 + the launch's vertical speed in flight, 5000 and above
// the landing.
class LeapAttackState final : public CharacterState
{
    REDER_CLASS(LeapAttackState, CharacterState);
    static constexpr float kFlightBase = 5.0f;
    static constexpr float kFlightEnd = 3000.0f;
    static constexpr float kLanding = 5000.0f;

    void ctor();
    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    bool IsWindingUp() const { return phase <= 0.0f; }
    float GetEffectiveGravity();
    // Launches at the target; answers the vertical launch speed.
    float Leap();

    Ref<RederEngine::Behaviour> hitbox;
    float range;
    int32_t windupAnimState;
    int32_t landAnimState;
    int32_t leapAnimState;
    float leapHeight;
    float phase;
};

// Whether the target's mid point lies within `range` times the model's x scale.
bool IsTargetWithin(Ref<Character> character, float range);
