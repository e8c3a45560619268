// What other engine modules ask of 3D physics, through the module-interface slots: rigid body
// state, settings, scenes, collision objects and collider shapes (IPhysics), and ray casts
// (IRaycast) with the particle queries. Capsules are not offered yet.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/NonCopyable.h"

class Collider;
class GameObject;
class Mesh;
class Rigidbody;
struct CollisionRecord;
namespace Reder
{
class Component;
}
struct RaycastHit;
namespace System
{
class Object;
}

struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// A collider's shape in world space: kind 0 mesh, 1 box, 2 sphere, 3 capsule; size is the full
// extent on each axis.
struct ColliderShapeDescription
{
    enum Kind : int32_t
    {
        kMesh = 0,
        kBox = 1,
        kSphere = 2,
        kCapsule = 3,
    };

    Collider* collider = nullptr;
    int32_t kind = kBox;
    Vector3f position;
    Quaternionf rotation;
    Vector3f size;
    int32_t mesh = 0;   // instance ID of a mesh collider's mesh
};

// Receives each collider a box overlap finds, in the order the scene reports them.
class IOverlapCollector
{
public:
    virtual ~IOverlapCollector() = default;
    virtual void Collect(Collider& collider) = 0;
};

class IPhysics : public NonCopyable
{
public:
    virtual ~IPhysics() = default;
    // Every shape of static and dynamic actors overlapping the box, triggers too; layer mask and
    // interaction are not applied, and transforms are not synchronised first.
    virtual void OverlapBoxIntoCollector(int32_t scene, const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t layerMask,
                                         int32_t interaction, IOverlapCollector& collector) = 0;
    // False for a collider of a kind this build does not describe.
    virtual bool GetColliderShapeDescription(Collider& collider, ColliderShapeDescription& description) = 0;
    // Inactive game objects only with includeInactive; without includeDisabled, disabled colliders
    // are taken out by moving the last one into their place.
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled, std::vector<Collider*>& out) = 0;
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) = 0;
    // The body is the component that the "Rigidbody" type record finds, so that callers outside 3D
    // physics never name its class; any other component answers zero and false.
    virtual Vector3f GetRigidbodyVelocity(Reder::Component& rigidbody) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual bool IsRigidbodyKinematic(Reder::Component& rigidbody) = 0;
    virtual System::Object* CreateManagedCollision(const CollisionRecord& record) = 0;
    virtual void AutoSyncTransforms() = 0;
    virtual bool GetAutoSyncTransforms() = 0;
    virtual void SetAutoSyncTransforms(bool on) = 0;
    virtual int32_t CreatePhysicsScene() = 0;
    virtual void ReleasePhysicsScene(int32_t handle) = 0;
    virtual bool IsDefaultPhysicsScene(int32_t handle) = 0;
    virtual int32_t GetDefaultPhysicsScene() = 0;
    virtual int32_t GetPhysicsSceneHandle(GameObject& gameObject) = 0;
    // A kit mesh (owned by the caller, released through ReleaseTriangleMesh or ReleaseConvexMesh)
    // from bytes cooked earlier; null with an error for bytes that are not a whole cooked mesh.
    // Test doubles that cook nothing keep the defaults.
    virtual void* CreateMeshFromCookedData(bool, const uint8_t*, uint32_t) { return nullptr; }
    // A kit mesh cooked straight from a mesh's geometry (MeshCookingOptions, transform options),
    // and a mesh's geometry cooked into bytes; null and empty on failure.
    virtual void* CreateMeshFromMesh(const Mesh&, bool, int, const Matrix4x4f&, int) { return nullptr; }
    virtual std::vector<uint8_t> CookMeshToStream(const Mesh&, bool) { return {}; }
    virtual void ReleaseTriangleMesh(void*) {}
    virtual void ReleaseConvexMesh(void*) {}
    // The collider's stored physics material (an instance ID, 0 for none).
    virtual int32_t GetColliderMaterial(Collider&) { return 0; }
    // Capsule and mesh colliders are not registered in this build: no collider takes a height and
    // none names a mesh.
    virtual void SetCapsuleHeight(Collider&, float) {}
    virtual int32_t GetMeshColliderMesh(Collider&) { return 0; }
};

// A force a particle's hit puts on a rigidbody, named by instance ID (it may be gone by the time
// the forces are applied).
struct ParticleForceRecord
{
    Vector3f force;
    Vector3f point;
    int32_t rigidbody = 0;
};

// Four particles' segments in lanes, and one result per lane.
struct ParticleLaneGroup
{
    Vector3f start[4];
    Vector3f end[4];
    float radius[4] = {0, 0, 0, 0};
    int32_t results[4] = {0, 0, 0, 0};
};

// What the particle collision module asks of a world collision.
struct ParticleCollisionParameters
{
    int32_t maxCollisionShapes = 256;
    int32_t collidesWith = -1;   // layer mask
    bool collideWithDynamic = true;
    float colliderForce = 0.0f;
    bool multiplyByAngle = false;
    bool multiplyBySpeed = false;
    bool multiplyBySize = false;
};

// A particle's hit: where it touched, along which normal, and what it hit.
struct ParticleCollisionRecord
{
    int32_t particleIndex = 0;
    Vector3f start;
    Vector3f direction;
    Vector3f normal;
    Vector3f point;
    int32_t collider = 0;
    int32_t rigidbody = 0;   // the attached body's instance ID, else the collider's
};

class IRaycast : public NonCopyable
{
public:
    virtual ~IRaycast() = default;
    // In order, each as a force at its point; nothing for a body that is gone, kinematic or out of
    // its scene, or a zero force.
    // Each lane below the particle count sweeps its sphere (less a skin of 0.151 of its radius)
    // along its segment through the scene; trigger colliders never stop it. A hit on a moving body
    // with a collider force above 0 also gives a force record. Only timeBlock[0], the step, is read.
    virtual void CollideParticles(int32_t scene, const float* timeBlock, std::vector<ParticleLaneGroup>& groups, int32_t particleCount,
                                  const ParticleCollisionParameters& parameters, std::vector<ParticleCollisionRecord>& collisions,
                                  std::vector<ParticleForceRecord>& forces) = 0;
    virtual void ApplyParticleForces(const std::vector<ParticleForceRecord>& records) = 0;
    // Per lane 1 when the particle's sphere, swept along its segment, touches one of the given
    // colliders (active, with a shape), else 0; a group near none of them keeps its results.
    virtual void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>& groups, Collider* const* colliders, size_t colliderCount) = 0;
    // Distance last: camera mouse events and lens flares ask this.
    virtual bool Raycast(int32_t scene, const Vector3f& origin, const Vector3f& unitDirection, int32_t layerMask, int32_t interaction, RaycastHit& hit,
                         float distance) = 0;
    // Appends every hit to the caller's array.
    virtual void RaycastAll(int32_t scene, const Vector3f& origin, const Vector3f& unitDirection, int32_t layerMask, int32_t interaction,
                            std::vector<RaycastHit>& hits, float distance) = 0;
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};

// Fills the two slots (and empties them).
void InstallPhysicsModuleInterfaces();
void RemovePhysicsModuleInterfaces();
