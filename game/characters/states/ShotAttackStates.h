// The shooters of the ranged attack: one pooled projectile per attack (a flat shot, a straight shot
// or a 35-degree arc, always toward the facing side), bursts of attack cycles with a pause after
// the last, and fans of projectiles at fixed angles.
#pragma once
#include "game/characters/states/RangedAttackStates.h"

class SingleShotAttackState : public RangedAttackState
{
    REDER_CLASS(SingleShotAttackState, RangedAttackState);

    void Start() override;
    void Fire(float x, float y) override;
    virtual RederEngine::Vector2 GetLaunchVelocity(float dx, float dy);
    RederEngine::Vector2 GetFlatVelocity();
    RederEngine::Vector2 GetStraightVelocity(float dx, float dy);

    float launchSpeed;
    Ref<ProjectileBase> projectilePrefab;
};

class BurstShotAttackState final : public SingleShotAttackState
{
    REDER_CLASS(BurstShotAttackState, SingleShotAttackState);

    void ctor();
    void Start() override;
    void Fire(float x, float y) override;
    void DrawShots();

    int32_t maxShots;
    int32_t minShots;
    float burstPause;
    int32_t shotsLeft;
};

class FanShotAttackState final : public SingleShotAttackState
{
    REDER_CLASS(FanShotAttackState, SingleShotAttackState);
    struct Statics
    {
        // The velocity of the projectile being fired.
        RederEngine::Vector2 pendingVelocity;
    };

    void ctor();
    void Fire(float x, float y) override;
    // The fan is laid out around +x whatever the aim and the facing.
    RederEngine::Vector2 GetLaunchVelocity(float dx, float dy) override;

    int32_t shotCount;
    float startAngle;
    float endAngle;
};
