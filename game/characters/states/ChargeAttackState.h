// The charge attack: its state, the ranged variant and the damage source a hit ends it through.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/body/DamageSource.h"
#include "game/characters/states/LeapAttackState.h"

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
    void OnDrawGizmos() { DrawReachGuide(character, range); }

    float range;
};
