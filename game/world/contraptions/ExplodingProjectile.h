// The exploding projectile and the wind area it makes.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/characters/core/ProjectileBase.h"

class WindArea final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WindArea, RederEngine::MonoBehaviour);
    static constexpr const char* kLoggedName = "WindProbe";

    void ctor();
    void OnBodyStay(Ref<RederEngine::Collider2D> collider);
    void OnTriggerStay2D(Ref<RederEngine::Collider2D> collider) { OnBodyStay(collider); }
    // Leaves in v what remains to reach the target along one axis; whether anything remains.
    static bool RemainingToward(float& v, float target);
    void LogIfNamed(Ref<System::String> message);
    void DrawGizmos();

    float dragInfluence;
    float maxDrag;
    float force;
    RederEngine::Vector2 windVelocity;
    Ref<RederEngine::Rigidbody2D> lastBody;
};

class ExplodingProjectile final : public ProjectileBase
{
    REDER_CLASS(ExplodingProjectile, ProjectileBase);
    // The blast trigger opens this long before the fuse ends.
    static constexpr float kPrimeTime = 0.1f;

    void ctor();
    void Start();
    void Update();
    void OnBodyEnter(Ref<RederEngine::Collider2D> collider);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider) { OnBodyEnter(collider); }

    Ref<PrefabPool> effectPool;
    uint32_t effectIndex;
    Ref<RederEngine::Behaviour> blastTrigger;
    float blastImpulse;
    Ref<System::Collections::Generic::HashSet<RederEngine::Rigidbody2D>> bodies;

private:
    void Explode();
};
