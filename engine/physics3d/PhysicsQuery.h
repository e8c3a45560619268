// The scene queries of 3D physics: rays, sphere casts and sphere overlaps against the colliders of
// one physics scene, with the layer mask and trigger rule of the caller, and the hit record that
// scripts share byte for byte.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics3d/PhysXIntegration.h"

class Collider;
class IOverlapCollector;
struct ParticleLaneGroup;
struct ParticleCollisionParameters;
struct ParticleCollisionRecord;
struct ParticleForceRecord;
class GameObject;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID = 0xFFFFFFFFu; // the source triangle for meshes, else all bits set
    float distance = 0;
    Vector2f textureCoord;
    int32_t collider = 0; // InstanceID
};
static_assert(sizeof(RaycastHit) == 44, "scripts read hits in place");

// 0 use the physics manager's m_QueriesHitTriggers, 1 ignore triggers, 2 hit them.
enum QueryTriggerInteraction : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// Every query answers false, 0 or nothing for a handle that names no scene. A distance of +inf
// counts as the largest float; hits at distance 0 (the cast starts inside) are left out.
namespace PhysicsQuery
{
bool RaycastTest(PhysicsSceneHandle scene, const Vector3f& origin, const Vector3f& unitDirection, float distance, int32_t layerMask,
                 int32_t interaction);
// The nearest hit.
bool Raycast(PhysicsSceneHandle scene, const Vector3f& origin, const Vector3f& unitDirection, RaycastHit& hit, float distance, int32_t layerMask,
             int32_t interaction);
// Every hit, in the order the scene reports them.
std::vector<RaycastHit> RaycastAll(PhysicsSceneHandle scene, const Vector3f& origin, const Vector3f& unitDirection, float distance,
                                   int32_t layerMask, int32_t interaction);
// The first `capacity` hits the scene reports (not the nearest); 0 without a query for capacity 0.
int32_t RaycastNonAlloc(PhysicsSceneHandle scene, const Vector3f& origin, const Vector3f& unitDirection, RaycastHit* hits, int32_t capacity,
                        float distance, int32_t layerMask, int32_t interaction);
bool SphereCast(PhysicsSceneHandle scene, const Vector3f& origin, float radius, const Vector3f& unitDirection, float distance, RaycastHit& hit,
                int32_t layerMask, int32_t interaction);
// Every collider whose shape overlaps the sphere; radii above 1.5811388e16 are cut to it.
std::vector<Collider*> OverlapSphere(PhysicsSceneHandle scene, const Vector3f& center, float radius, int32_t layerMask, int32_t interaction);
// Hands each shape overlapping the box to the collector (no pre-filter: every layer and triggers).
void OverlapBoxIntoCollector(PhysicsSceneHandle scene, const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                             IOverlapCollector& collector);
// The particle collision module's world collision.
void CollideParticles(PhysicsSceneHandle scene, const float* timeBlock, std::vector<ParticleLaneGroup>& groups, int32_t particleCount,
                      const ParticleCollisionParameters& parameters, std::vector<ParticleCollisionRecord>& collisions,
                      std::vector<ParticleForceRecord>& forces);
// The lanes' sphere sweeps against the given colliders (the trigger module's test).
void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>& groups, Collider* const* colliders, size_t colliderCount);
// The hit collider's body's game object, else the collider's own; null when the collider is gone.
GameObject* GetHitGameObject(const RaycastHit& hit);
} // namespace PhysicsQuery
