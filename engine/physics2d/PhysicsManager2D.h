// The 2D physics module's manager: it owns every 2D physics scene, steps the default one once
// per fixed step, keeps transforms and solver bodies in step both ways, interpolates poses each
// frame, breaks overloaded joints and hands each step's contacts to the script messages.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/ManagedObjectHandle.h"
#include "engine/physics2d/IPhysics2D.h"

class Collider2D;
class PhysicsScene2D;
struct Quaternionf;
struct TransformAccess;

class PhysicsManager2D : public IPhysics2D
{
public:
    PhysicsManager2D();
    ~PhysicsManager2D() override;
    PhysicsManager2D(const PhysicsManager2D&) = delete;
    PhysicsManager2D& operator=(const PhysicsManager2D&) = delete;

    // Transform-change systems, the default scene and the loop steps.
    void Initialize();
    void Cleanup();

    void AutoSimulate() override;
    void InterpolatePoses() override;
    Vector2f GetRigidbodyVelocity(const Rigidbody2D& body) override;
    bool IsRigidbodyKinematic(const Rigidbody2D& body) override;
    bool GetAttachedRigidbodyVelocity(const GameObject& gameObject, Vector2f& velocity, Vector3f& position) override;
    void AutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool on) override;
    bool GetAutoSyncTransforms() override;
    PhysicsSceneHandle2D CreatePhysicsScene() override;
    // An unknown handle logs an error and changes nothing.
    void DestroyPhysicsScene(PhysicsSceneHandle2D handle) override;
    bool IsDefaultPhysicsScene(PhysicsSceneHandle2D handle) override { return handle == m_DefaultScene; }
    PhysicsSceneHandle2D GetDefaultPhysicsScene() override { return m_DefaultScene; }
    PhysicsSceneHandle2D GetPhysicsSceneHandle(const GameObject& gameObject) override;
    PhysicsManager2D& GetPhysicsManager() override { return *this; }
    bool GetRayIntersection(PhysicsSceneHandle2D scene, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override;
    GameObject* GetCollisionGameObject(const RaycastHit2D& hit) override;
    // With m_ReuseCollisionCallbacks one object and one contact array serve every message.
    System::Object* CreateCollision2D(const ContactPair2D& pair) override;
    void QueryParticleCollisions(PhysicsSceneHandle2D handle, float deltaTime, const ParticlePacket2D* packets, int32_t particleCount,
                                 const ParticleCollisionSettings2D& settings, dynamic_array<ParticleCollision2D>& collisions,
                                 dynamic_array<ParticleForce2D>& forces) override;
    void TestParticleTriggers(ParticleTriggerPacket2D* packets, int32_t packetCount, Collider2D* const* colliders, int32_t colliderCount) override;
    // Dynamic bodies only, woken first.
    void ApplyParticleForces(const dynamic_array<ParticleForce2D>& forces) override;
    // Drops the reused collision object and contact array (before the scripting domain unloads).
    void ReleaseCollisionCache();

    PhysicsScene2D* GetPhysicsScene(PhysicsSceneHandle2D handle) const;
    PhysicsScene2D* GetPhysicsScene(const GameObject& gameObject);
    void GetPhysicsScenes(dynamic_array<PhysicsScene2D*>& out) const;
    // Every scene's world; a gravity other than (0, 0) wakes the dynamic bodies it pulls.
    void SetGravity(const Vector2f& gravity);

    // False (with a warning) for a negative step or a call from inside a physics callback.
    bool Simulate(PhysicsScene2D& scene, float step);
    // The interpolation of one scene at the given time (InterpolatePoses reads the clock).
    void InterpolateScene(PhysicsScene2D& scene, double time);
    void SyncTransforms();
    // After a step: each joint of the break list whose reaction exceeds a limit gets
    // "OnJointBreak2D" and is then destroyed.
    void ClearTransformChanges();
    // After a scene load: a scene left with only its ground body gets a fresh world.
    void RecreateEmptyWorlds();
    // Nothing here defers work: solver changes apply at once.
    void FlushPendingChanges() {}

    void AddRigidbodyInterest(Rigidbody2D& body);
    void RemoveRigidbodyInterest(Rigidbody2D& body);
    void AddColliderInterest(Collider2D& collider);
    void RemoveColliderInterest(Collider2D& collider);

    // The loop steps "FixedUpdate/Physics2DFixedUpdate" and "PreUpdate/Physics2DUpdate".
    static void FixedUpdate();
    static void Update();

private:
    void WriteBackPose(PhysicsScene2D& scene, Rigidbody2D& body);
    static void OnRigidbodyParentChanged(const TransformAccess* accesses, uint32_t count);
    static void OnColliderParentChanged(const TransformAccess* accesses, uint32_t count);

    int32_t m_RigidbodySystemT = -1;
    int32_t m_RigidbodySystemR = -1;
    int32_t m_RigidbodySystemS = -1;
    int32_t m_RigidbodySystemAnim = -1;
    int32_t m_ColliderSystem = -1;
    int32_t m_RigidbodyParentSystem = -1;
    int32_t m_ColliderParentSystem = -1;
    core::hash_map<int32_t, int32_t> m_ColliderInterest;
    core::hash_map<int32_t, PhysicsScene2D*> m_Scenes;
    PhysicsSceneHandle2D m_DefaultScene = -1;
    PhysicsSceneHandle2D m_NextScene = 0;
    ManagedObjectHandle m_ReusedCollision;
    ManagedObjectHandle m_ReusedContacts;
};

// The process's one manager; null outside Initialize .. Cleanup.
PhysicsManager2D* GetPhysicsManager2DInstance();

// Angle about z (radians) of a rotation, and the rotation that keeps q's tilt with angle a.
float AngleAboutZ(const Quaternionf& q);
Quaternionf RotationWithAngleZ(const Quaternionf& q, float angle);
