// VelocityDamper: a thrown projectile that keeps its horizontal speed at the magnitude it was
// thrown with, snapping to it (acceleration <= 0) or accelerating toward it without slowing a
// faster body. BounceVelocitySetter instead sets a fixed upward speed each step and reports it.
#pragma once
#include "api/core/RederEvent.h"
#include "game/characters/core/ProjectileBase.h"

class VelocityDamper : public ProjectileBase
{
    REDER_CLASS(VelocityDamper, ProjectileBase);
    void ctor();
    void SetVelocity(float x, float y) override;
    void FixedUpdate();
    // One step of dt seconds.
    void Step(float dt) { ApplyVelocityRule(dt); }
    virtual void ApplyVelocityRule(float dt);
    // The horizontal speed the rule gives to v.x.
    static float KeptSpeed(float vx, float speed, float acceleration, float dt);

    float speed;
    float acceleration;
};

class BounceVelocitySetter final : public VelocityDamper
{
    REDER_CLASS(BounceVelocitySetter, VelocityDamper);
    void ctor();
    void ApplyVelocityRule(float dt) override;

    float verticalSpeed;
    Ref<RederEngine::Events::RederEvent> onBounce;
};
