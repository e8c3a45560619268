// ProjectileBase: the pooled thrown projectile. Throwers take one from the pools, set its velocity
// and give it a finish callback that hands it back; a projectile is a damage source on the damage
// layer while it flies, turns along its flight and leaves a pooled impact effect where it lands.
#pragma once
#include "api/core/RederEvent.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/body/DamageSource.h"

class PoolSlot;
class ProjectileBase;
namespace RederEngine
{
class Renderer;
}

class ProjectileFinishedHandler final : public DelegateOf<ProjectileFinishedHandler, void(Ref<ProjectileBase>)>
{
    REDER_CLASS(ProjectileFinishedHandler, System::MulticastDelegate);
};

// Raised with what a projectile hit.
class ProjectileHitEvent final : public RederEngine::Events::RederEvent1<RederEngine::Component>
{
    REDER_CLASS(ProjectileHitEvent, RederEngine::Events::RederEvent1<RederEngine::Component>);
};

class ProjectileBase : public DamageSource
{
    REDER_CLASS(ProjectileBase, DamageSource);
    static constexpr uint8_t kMirrorByTravel = 0;
    static constexpr uint8_t kRotateAlongVelocity = 1;

    static constexpr float kExpireFrames = 1.5f;

    void ctor();
    Ref<RederEngine::Transform> get_CachedTransform();
    Ref<RederEngine::Rigidbody2D> get_Body() { return body; }
    float get_GravityScale() { return RederEngine::Object::OperatorBool(body) ? body->get_gravityScale() : 1.0f; }
    void set_GravityScale(float value) { body->set_gravityScale(value); }
    // The flight's remaining time; the projectile is recycled when it runs out.
    float get_Lifetime() { return timer; }
    void set_Lifetime(float value) { timer = value; }
    float get_SpeedFactor() { return speedFactor; }
    void set_SpeedFactor(float value) { speedFactor = value; }
    // Sets the launch velocity and turns the projectile along it.
    virtual void SetVelocity(float x, float y);
    virtual RederEngine::Vector2 get_Velocity();
    void Orient();
    // Only a projectile a camera sees leaves an impact, under its parent at its world position.
    void SpawnImpact();
    // Hands the projectile to its finish callback once.
    void Finish();
    // Makes sure the impact effect's pool has its container.
    void PrepareEffects();
    // On a prefab: the finish callback that hands a copy back to the prefab's pools, made once so
    // that firing allocates nothing for it.
    Ref<ProjectileFinishedHandler> get_ReturnToPools();
    void ReturnToPools(Ref<ProjectileBase> copy);
    void Update();
    // The life countdown, then the facing; subclasses with their own frame call it.
    void StepLife(float deltaTime);
    // Tells the hit listeners; a projectile that does not pierce is recycled.
    void OnHit(Ref<RederEngine::Component> target);
    // The victim's report: its body is the hit target.
    void OnHit(Ref<HitInfo> info) override;
    // Touching a solid collider on an expiring layer ends the flight within one and a half frames.
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other);
    void Recycle() { Finish(); }
    // An overridable step that does nothing here.
    virtual void OnLaunched() {}

    Ref<RederEngine::Rigidbody2D> body;
    float timer;
    Ref<ProjectileFinishedHandler> onFinished;
    uint8_t orientation;
    Ref<RederEngine::Renderer> renderer;
    Ref<PoolSlot> impactPool;
    Ref<RederEngine::Transform> cachedTransform;
    int32_t hitLayers;
    Ref<ProjectileFinishedHandler> returnToPools;
    float speedFactor;
    bool piercing;
    Ref<ProjectileHitEvent> hitEvent;
    int32_t expireMask;
    // The component that owns the projectile; its own start sets it.
    Ref<ProjectileBase> owner;
};
