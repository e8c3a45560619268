// A thrown projectile that sticks where it lands: it flies until its timer runs out or it hits
// something, leaves its impact effect, follows what it stuck to (moving and turning with it),
// fades out over its last 0.3 s and hands itself back.
#pragma once
#include "game/characters/core/ProjectileBase.h"

class ColorFadeGroup;
namespace RederEngine
{
class Collider2D;
class Collision2D;
}

class StickyProjectile final : public ProjectileBase
{
    REDER_CLASS(StickyProjectile, ProjectileBase);
    static constexpr float kFadeTime = 0.3f;

    void FixedUpdate() { Fly(); }
    void Update() { UpdateStuck(); }
    void Fly();
    void UpdateStuck();
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other) { OnHitTrigger(other); }
    void OnHitTrigger(Ref<RederEngine::Collider2D> other);
    void Hit(Ref<RederEngine::Component> other);
    // A solid collider met in flight: the projectile stops and sticks to it.
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);
    void StickTo(Ref<RederEngine::Transform> target);

    float stickDuration;
    Ref<ColorFadeGroup> fader;
    Ref<RederEngine::Transform> stuckTo;
    RederEngine::Vector3 localHit;
    RederEngine::Vector3 localUp;

private:
    void SetOpacity(float opacity);
};
