// What other engine modules (the scene manager, the loop) ask of the 2D physics module.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/geometry/Primitives.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics2d/ParticleCollisions2D.h"
#include "engine/core/NonCopyable.h"

class Collider2D;
class GameObject;
class Rigidbody2D;
class PhysicsManager2D;
struct ContactPair2D;
struct RaycastHit2D;
namespace System
{
class Object;
}

typedef int32_t PhysicsSceneHandle2D;

class IPhysics2D : public NonCopyable
{
public:
    virtual ~IPhysics2D() = default;
    virtual void AutoSimulate() = 0;
    virtual void InterpolatePoses() = 0;
    virtual Vector2f GetRigidbodyVelocity(const Rigidbody2D& body) = 0;
    virtual bool IsRigidbodyKinematic(const Rigidbody2D& body) = 0;
    virtual void AutoSyncTransforms() = 0;
    virtual void SetAutoSyncTransforms(bool on) = 0;
    virtual bool GetAutoSyncTransforms() = 0;
    virtual PhysicsSceneHandle2D CreatePhysicsScene() = 0;
    virtual void DestroyPhysicsScene(PhysicsSceneHandle2D handle) = 0;
    virtual bool IsDefaultPhysicsScene(PhysicsSceneHandle2D handle) = 0;
    virtual PhysicsSceneHandle2D GetDefaultPhysicsScene() = 0;
    virtual PhysicsSceneHandle2D GetPhysicsSceneHandle(const GameObject& gameObject) = 0;
    virtual PhysicsManager2D& GetPhysicsManager() = 0;
    // The camera's picking: the nearest collider along a 3D ray in one 2D physics scene.
    virtual bool GetRayIntersection(PhysicsSceneHandle2D scene, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) = 0;
    // The hit collider's rigidbody's GameObject, else its own; null once it is gone.
    virtual GameObject* GetCollisionGameObject(const RaycastHit2D& hit) = 0;
    // The managed Collision2D of a collision message's pair copy, seen from its receiver's side.
    virtual System::Object* CreateCollision2D(const ContactPair2D& pair) = 0;
    // The particle system's calls: the two queries run in its update job and only read the world.
    virtual void QueryParticleCollisions(PhysicsSceneHandle2D handle, float deltaTime, const ParticlePacket2D* packets, int32_t particleCount,
                                         const ParticleCollisionSettings2D& settings, dynamic_array<ParticleCollision2D>& collisions,
                                         dynamic_array<ParticleForce2D>& forces) = 0;
    virtual void TestParticleTriggers(ParticleTriggerPacket2D* packets, int32_t packetCount, Collider2D* const* colliders, int32_t colliderCount) = 0;
    virtual void ApplyParticleForces(const dynamic_array<ParticleForce2D>& forces) = 0;
    // The particle system's emitter velocity: the Rigidbody2D on the GameObject or its parents,
    // its velocity and its world position; false without one.
    virtual bool GetAttachedRigidbodyVelocity(const GameObject& gameObject, Vector2f& velocity, Vector3f& position)
    {
        static_cast<void>(gameObject);
        static_cast<void>(velocity);
        static_cast<void>(position);
        return false;
    }
};
