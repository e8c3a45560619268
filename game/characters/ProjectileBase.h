// ProjectileBase: the pooled thrown projectile. Throwers take one from the pools, set its velocity
// and give it a finish callback that hands it back; a projectile is a damage source on the damage
// layer while it flies, turns along its flight and leaves a pooled impact effect where it lands.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/contraptions/DamageSource.h"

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

class ProjectileBase : public DamageSource
{
    REDER_CLASS(ProjectileBase, DamageSource);
    static constexpr uint8_t kMirrorByTravel = 0;
    static constexpr uint8_t kRotateAlongVelocity = 1;

    void ctor() { hitLayers = 129; }
    Ref<RederEngine::Transform> get_CachedTransform();
    Ref<RederEngine::Rigidbody2D> get_Body() { return body; }
    float get_GravityScale() { return RederEngine::Object::OperatorBool(body) ? body->get_gravityScale() : 1.0f; }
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

    Ref<RederEngine::Rigidbody2D> body;
    float timer;
    Ref<ProjectileFinishedHandler> onFinished;
    uint8_t orientation;
    Ref<RederEngine::Renderer> renderer;
    Ref<PoolSlot> impactPool;
    Ref<RederEngine::Transform> cachedTransform;
    int32_t hitLayers;
    Ref<ProjectileFinishedHandler> returnToPools;
};
