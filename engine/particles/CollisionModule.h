// Collisions of particles with up to six planes given by transforms, or with the colliders of the
// 3D or 2D physics world: the settings with their limits and stored form (older forms converted),
// the per-hit random generator and the planes the update job collides with, taken into the
// system's simulation space on the main thread.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/core/collision/CollisionCache.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/random/RandomState.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Transform.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class GameObject;
class IPhysics2D;
class IRaycast;
class ParticleSystemParticles;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

inline constexpr int kMaxCollisionPlanes = 6;

// The plane n . p + d = 0, and the Transform it comes from.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance;
    InstanceID transform;
};
static_assert(sizeof(ParticleCollisionPlane) == 20);

// What a particle met: its index, the ray it cast (world space for world hits, the position and
// velocity for planes), the normal and the contact point in simulation space, the collider (the
// plane's Transform) and its body.
struct ParticleCollisionHit
{
    uint32_t particle;
    Vector3f rayStart;
    Vector3f rayDirection;
    Vector3f normal;
    Vector3f point;
    InstanceID collider;
    InstanceID body;
};

// The physics a world-colliding system queries this frame, looked up on the main thread: the 3D
// ray query for collision mode 0, the 2D physics for mode 1, each with the system's scene.
struct ParticleCollisionWorld
{
    IRaycast* raycast = nullptr;
    int32_t scene3D = -1;
    IPhysics2D* physics2D = nullptr;
    int32_t scene2D = -1;
};

// Spawns the collision sub-emitters of particle index at normalised age u.
typedef void (*ParticleCollisionSpawn)(void* context, size_t index, float u);

// Components at most 1e-5 count as 0; a zero normal becomes (0, 1, 0) with d 0; else the normal
// is made unit length and d divided by its former length.
ParticleCollisionPlane NormalizeCollisionPlane(const Vector3f& normal, float distance, InstanceID transform);

// The stored layer mask of the world query.
struct CollisionLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kVersion = 3;

    explicit CollisionModule(MemLabelId label);
    // The settings to their defaults; the planes and the generator stay.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "CollisionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Lane k of the per-hit generator starts from the system's seed + 367 k.
    void ResetRandomState(const ParticleSystemReadOnlyState& settings);
    // Main thread, before the job: the live plane transforms, in slot order, as planes in world
    // space; none for world collisions. World collisions at quality 1 and 2 get their cache here.
    void PreparePlanes(dynamic_array<ParticleCollisionPlane>& planes);
    // The planes taken into a local simulation space (world-simulating systems keep them).
    void TransformPlanesToSimulationSpace(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                          dynamic_array<ParticleCollisionPlane>& planes) const;
    // Main thread, before the job: the physics queries of world collisions for gameObject's scene
    // (none for planes, or when that physics is not in the build).
    ParticleCollisionWorld FindWorldQueries(GameObject& gameObject) const;
    // One step of h seconds for particles [from, to): the hits, then the response; the collision
    // events of the step come out sorted by body.
    void Update(const dynamic_array<ParticleCollisionPlane>& planes, const ParticleCollisionWorld& world, const ParticleSystemReadOnlyState& settings,
                ParticleSystemState& state, ParticleSystemParticles& particles, size_t from, size_t to, float h, ParticleCollisionSpawn spawn,
                void* context);
    // The plane query or the world query, by type.
    void FindCollisions(dynamic_array<ParticleCollisionHit>& hits, const dynamic_array<ParticleCollisionPlane>& planes, const ParticleCollisionWorld& world,
                        const ParticleSystemReadOnlyState& settings, ParticleSystemState& state, const ParticleSystemParticles& particles, size_t from,
                        size_t to, float h);
    // Planes are one-sided: a particle less than its radius in front of one, or behind it, hits
    // it (the first such plane), unless it moves along it.
    void FindPlaneCollisions(const dynamic_array<ParticleCollisionPlane>& planes, const ParticleSystemParticles& particles, size_t from, size_t to,
                             dynamic_array<ParticleCollisionHit>& hits) const;
    // Rays from where each particle was h seconds ago. Without a cache (quality 0) every particle
    // casts one to where it is; with one only the state's ray window casts, rays four voxels long
    // whose hits fill the cache, and the others look their surface up there. Moves the window on
    // and takes the rays cast from the state's budget; hit rigidbodies' pushes go to the state.
    void FindWorldCollisions(const ParticleCollisionWorld& world, const ParticleSystemReadOnlyState& settings, ParticleSystemState& state,
                             const ParticleSystemParticles& particles, size_t from, size_t to, float h, dynamic_array<ParticleCollisionHit>& hits);
    // The surfaces the cache holds for the cells and directions particles [from, to) move in.
    void FindCachedCollisions(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, const ParticleSystemParticles& particles,
                              size_t from, size_t to, float h, dynamic_array<ParticleCollisionHit>& hits) const;
    // Reflects each hit particle about the surface (bounce keeps that share of the normal
    // velocity, dampen takes its share of the whole), takes the lifetime loss, kills by age and
    // by the kill speeds, spawns collision sub-emitters and records collision events. Cached
    // surfaces count only when the particle crossed them during the step of h.
    void ApplyCollisions(const dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, float h, ParticleCollisionSpawn spawn, void* context);
    // The voxel cache of world surfaces while quality is above 0 (null before the first
    // preparation that needed it).
    CollisionCache* GetActiveCache() const { return type == 1 && quality > 0 ? m_Cache.get() : nullptr; }

    // 0 planes, 1 world; for world collisions 0 high quality (a ray per particle each frame),
    // 1 medium and 2 low (rays from the frame's shared budget, low refreshing every fifth frame).
    int32_t type = 0;
    // World collisions: 0 with 3D colliders, 1 with 2D ones.
    int32_t collisionMode = 0;
    float colliderForce = 0.0f;
    bool multiplyColliderForceByCollisionAngle = true;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByParticleSize = false;
    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve lifetimeLoss;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 10000.0f;
    float radiusScale = 1.0f;
    bool collidesWithDynamic = true;
    int32_t maxCollisionShapes = 256;
    bool interiorCollisions = false;
    CollisionLayerMask collidesWith;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    // OnParticleCollision to the system and to every collider hit.
    bool collisionMessages = false;
    PPtr<Transform> planes[kMaxCollisionPlanes];

private:
    void ApplyLimits();
    RandomState m_Random[4];
    // Kept for the module's life once made; entries are only ever replaced.
    std::unique_ptr<CollisionCache> m_Cache;
};

template<class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    transfer.Transfer(colliderForce, "colliderForce");
    transfer.Transfer(multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
    transfer.Transfer(multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
    transfer.Transfer(multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
    transfer.Align();
    static const char* const kPlaneNames[kMaxCollisionPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    for (int i = 0; i < kMaxCollisionPlanes; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    transfer.Transfer(dampen, "m_Dampen");
    transfer.Transfer(bounce, "m_Bounce");
    transfer.Transfer(lifetimeLoss, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    transfer.Transfer(collidesWith, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 kept the three factors as plain numbers.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            MinMaxCurve* curves[3] = {&dampen, &bounce, &lifetimeLoss};
            const char* const names[3] = {"dampen", "bounce", "energyLossOnCollision"};
            for (int i = 0; i < 3; ++i)
            {
                float value = curves[i]->GetScalar();
                transfer.Transfer(value, names[i]);
                curves[i]->SetScalar(value);
            }
        }
        // World collisions against 3D colliders measured radii a hundred times smaller.
        if (transfer.IsVersionSmallerOrEqual(2) && type == 1 && collisionMode == 0)
            radiusScale = 0.01f;
    }
    ApplyLimits();
}
