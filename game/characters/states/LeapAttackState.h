// The creatures' swing and leap attack states.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/body/DamageSource.h"

// Whether the target's mid point lies within `range` times the model's x scale.
bool IsTargetWithin(Ref<Character> character, float range);
// The editor guide of that reach: a white wire sphere around the mid point.
void DrawReachGuide(Ref<Character> character, float range);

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
    // Also fills in the unset damage source and hitbox from the own game object.
    void OnDrawGizmos();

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
    void OnDrawGizmos() { DrawReachGuide(character, range); }

    Ref<RederEngine::Behaviour> hitbox;
    float range;
    int32_t windupAnimState;
    int32_t landAnimState;
    int32_t leapAnimState;
    float leapHeight;
    float phase;
};

