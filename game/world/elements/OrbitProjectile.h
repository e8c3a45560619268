// A projectile that circles a body, its radius shrinking from its start to its end value over its
// life, and the ring that launches a count of them around the body on a signal.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/characters/core/ProjectileBase.h"

class OrbitProjectile final : public ProjectileBase
{
    REDER_CLASS(OrbitProjectile, ProjectileBase);
    static constexpr float kDegreesToRadians = 0.017453292f;

    void ctor();
    void Launch(Ref<RederEngine::Rigidbody2D> around, float angleDegrees, RederEngine::Vector3 shift, float life);
    RederEngine::Vector2 OrbitPoint();
    void Update();
    float get_AngularVelocity() { return body->get_angularVelocity(); }
    void set_AngularVelocity(float value) { body->set_angularVelocity(value); }

    Ref<RederEngine::Rigidbody2D> centre;
    float angle;
    float spinSpeed;
    RederEngine::Vector3 offset;
    float lifeTotal;
    float radiusStart;
    float radiusEnd;
};

class OrbitRing final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OrbitRing, RederEngine::MonoBehaviour);
    void ctor();
    void Awake();
    // The clear signal ends the ring (it is tested first); the spawn signal relaunches it.
    void OnSignal(int32_t signal);
    // A hit of the projectile in slot `index`: a spent one leaves the ring.
    void OnProjectileHit(int32_t index);

    Ref<OrbitProjectile> prefab;
    Ref<RederEngine::Rigidbody2D> centre;
    float startAngle;
    RederEngine::Vector3 offset;
    int32_t clearSignal;
    int32_t spawnSignal;
    int32_t count;
    Ref<System::Array<OrbitProjectile>> live;
    float spinVelocity;
    // The hit listener each live projectile was given, by slot.
    Ref<System::Array<RederEngine::Events::RederAction1<RederEngine::Component>>> hitListeners;

private:
    void RecycleAll();
    void Forget(int32_t index);
};
