#include "engine/physics3d/PhysicsQuery.h"
#include "engine/objects/IPhysics.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"

using namespace physx;

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;
constexpr float kLargestOverlapRadius = 1.5811388e16f;
constexpr PxU16 kHitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV;

float QueryDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? kLargestFloat : distance;
}

PxU16 HitFlags()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetQueriesHitBackfaces() ? PxU16(kHitFlags | PxHitFlag::eMESH_BOTH_SIDES) : kHitFlags;
}

bool HitTriggers(int32_t interaction)
{
    if (interaction == kQueryTriggerCollide)
        return true;
    if (interaction == kQueryTriggerIgnore)
        return false;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

// Most queries sync once their scene is found; the two that collect many hits sync before.
void AutoSync()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
}

PxScene* SceneOf(PhysicsSceneHandle handle)
{
    PhysicsScene* scene = PhysicsManager::GetPhysicsScene(handle);
    return scene != nullptr ? scene->scene : nullptr;
}

PxScene* SyncedScene(PhysicsSceneHandle handle)
{
    PxScene* scene = SceneOf(handle);
    if (scene != nullptr)
        AutoSync();
    return scene;
}

const Collider* ColliderOfWords(const PxFilterData& data)
{
    return reinterpret_cast<const Collider*>(static_cast<uintptr_t>((uint64_t(data.word3) << 32) | data.word1));
}

// Layer mask, triggers, bodies that detect no collisions and ignored pairs; hits at distance 0
// (shapes around the start) are dropped afterwards.
class CastFilter final : public PxQueryFilterCallback
{
public:
    CastFilter(PxQueryHitType::Enum hitType, int32_t layerMask, bool hitTriggers) : m_HitType(hitType), m_LayerMask(uint32_t(layerMask)), m_HitTriggers(hitTriggers) {}
    PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxU16&) override
    {
        if (shape->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE) && !m_HitTriggers)
            return PxQueryHitType::eNONE;
        if (actor->getType() == PxActorType::eRIGID_DYNAMIC && actor->userData != nullptr && !static_cast<Rigidbody*>(actor->userData)->GetDetectCollisions())
            return PxQueryHitType::eNONE;
        const PxFilterData shapeData = shape->getQueryFilterData();
        const Collider* caller = ColliderOfWords(filterData);
        if (caller != nullptr && caller->IsIgnoring(ColliderOfWords(shapeData)))
            return PxQueryHitType::eNONE;
        return (m_LayerMask & (1u << ((shapeData.word0 & 0xFF) % 32))) != 0 ? m_HitType : PxQueryHitType::eNONE;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
    {
        return static_cast<const PxLocationHit&>(hit).distance > 0 ? m_HitType : PxQueryHitType::eNONE;
    }

private:
    PxQueryHitType::Enum m_HitType;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

PxQueryFilterData Filter(PxU16 flags)
{
    PxQueryFilterData data;
    data.flags = flags;
    return data;
}

constexpr PxU16 kQueryAll = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER;

void FillHitRecord(const PxLocationHit& kitHit, RaycastHit& hit)
{
    const Object* collider = kitHit.shape != nullptr ? static_cast<const Object*>(kitHit.shape->userData) : nullptr;
    hit.collider = collider != nullptr ? collider->GetInstanceID() : 0;
    hit.point = FromPx(kitHit.position);
    hit.normal = FromPx(kitHit.normal);
    hit.distance = kitHit.distance;
    // Only triangle meshes name a face: the source face of the cooked triangle.
    hit.faceID = 0xFFFFFFFFu;
    physx::PxTriangleMeshGeometry mesh;
    if (kitHit.shape != nullptr && kitHit.shape->getTriangleMeshGeometry(mesh) && mesh.triangleMesh != nullptr)
        hit.faceID = static_cast<uint32_t>(RemapFaceIndex(*mesh.triangleMesh, kitHit.faceIndex));
}

void FillHitRecordWithCoordinates(const PxRaycastHit& kitHit, RaycastHit& hit)
{
    FillHitRecord(kitHit, hit);
    hit.textureCoord = Vector2f(kitHit.u, kitHit.v);
}

class RaycastCallback final : public PxRaycastCallback
{
public:
    RaycastCallback() : PxRaycastCallback(m_Buffer, kTouchCapacity) { hits.reserve(kTouchCapacity); }
    bool processTouches(const PxRaycastHit* buffer, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            FillHitRecordWithCoordinates(buffer[i], hits.emplace_back());
        return true;
    }
    static constexpr PxU32 kTouchCapacity = 128;
    std::vector<RaycastHit> hits;

private:
    PxRaycastHit m_Buffer[kTouchCapacity];
};

class RaycastCallbackNonAlloc final : public PxRaycastCallback
{
public:
    RaycastCallbackNonAlloc(RaycastHit* out, int32_t capacity) : PxRaycastCallback(m_Buffer, 128), m_Out(out), m_Capacity(capacity) {}
    bool processTouches(const PxRaycastHit* buffer, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            if (this->count >= m_Capacity)
                return false;
            FillHitRecordWithCoordinates(buffer[i], m_Out[this->count++]);
        }
        return true;
    }
    int32_t count = 0;

private:
    PxRaycastHit m_Buffer[128];
    RaycastHit* m_Out;
    int32_t m_Capacity;
};

class OverlapCallback final : public PxOverlapCallback
{
public:
    OverlapCallback() : PxOverlapCallback(m_Buffer, 128) { colliders.reserve(128); }
    bool processTouches(const PxOverlapHit* buffer, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            if (Collider* collider = static_cast<Collider*>(buffer[i].shape->userData))
                colliders.push_back(collider);
        return true;
    }
    std::vector<Collider*> colliders;

private:
    PxOverlapHit m_Buffer[128];
};
// The post-filter gives each overlapping shape's collider to the user's collector and keeps
// nothing, so the scene's buffer stays empty.
class PostFilteredUserCollector final : public PxQueryFilterCallback
{
public:
    explicit PostFilteredUserCollector(IOverlapCollector& collector) : m_Collector(collector) {}
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor*, PxU16&) override { return PxQueryHitType::eTOUCH; }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
    {
        if (hit.shape != nullptr)
            if (Collider* collider = static_cast<Collider*>(hit.shape->userData))
                m_Collector.Collect(*collider);
        return PxQueryHitType::eNONE;
    }

private:
    IOverlapCollector& m_Collector;
};

constexpr float kParticleBoundsMargin = 1e-5f;
// Normal, distance and the penetration depth of a particle that starts inside (0x206).
constexpr PxU16 kParticleSweepFlags = PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eMTD;
constexpr float kShortestSegment = 1e-6f;

struct Box3
{
    Vector3f minimum;
    Vector3f maximum;

    bool Overlaps(const Box3& other) const
    {
        return minimum.x <= other.maximum.x && maximum.x >= other.minimum.x && minimum.y <= other.maximum.y && maximum.y >= other.minimum.y &&
               minimum.z <= other.maximum.z && maximum.z >= other.minimum.z;
    }
};

Box3 LaneBox(const ParticleLaneGroup& group, int lane)
{
    const Vector3f half = (group.end[lane] - group.start[lane]) * 0.5f;
    const Vector3f centre = group.start[lane] + half;
    const Vector3f extent = Abs(half) + Vector3f(group.radius[lane], group.radius[lane], group.radius[lane]);
    return {centre - extent, centre + extent};
}

// Every start and end of every lane, widened by the largest radius and a small margin.
Box3 ParticleBounds(const std::vector<ParticleLaneGroup>& groups)
{
    const float infinity = std::numeric_limits<float>::infinity();
    Box3 bounds{Vector3f(infinity, infinity, infinity), Vector3f(-infinity, -infinity, -infinity)};
    float largestRadius = 0.0f;
    for (const ParticleLaneGroup& group : groups)
        for (int lane = 0; lane < 4; ++lane)
        {
            for (const Vector3f& point : {group.start[lane], group.end[lane]})
            {
                bounds.minimum = Vector3f(std::min(bounds.minimum.x, point.x), std::min(bounds.minimum.y, point.y), std::min(bounds.minimum.z, point.z));
                bounds.maximum = Vector3f(std::max(bounds.maximum.x, point.x), std::max(bounds.maximum.y, point.y), std::max(bounds.maximum.z, point.z));
            }
            largestRadius = std::max(largestRadius, group.radius[lane]);
        }
    const float widen = largestRadius + kParticleBoundsMargin;
    bounds.minimum -= Vector3f(widen, widen, widen);
    bounds.maximum += Vector3f(widen, widen, widen);
    return bounds;
}

struct ParticleCandidate
{
    const PxShape* shape;
    PxTransform pose;
    Box3 bounds;
};

// The group's four lane boxes; true when one of them overlaps a candidate.
bool LaneBoxesNearCandidates(const ParticleLaneGroup& group, const std::vector<ParticleCandidate>& candidates, Box3 lanes[4])
{
    bool near = false;
    for (int lane = 0; lane < 4; ++lane)
    {
        lanes[lane] = LaneBox(group, lane);
        for (const ParticleCandidate& candidate : candidates)
            near = near || lanes[lane].Overlaps(candidate.bounds);
    }
    return near;
}

// The shape at its world pose with its world bounds and the margin; false for another geometry.
bool MakeCandidate(const PxShape* shape, ParticleCandidate& candidate)
{
    if (shape == nullptr || shape->getActor() == nullptr)
        return false;
    const PxTransform pose = shape->getActor()->getGlobalPose().transform(shape->getLocalPose());
    PxBounds3 world;
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    if (shape->getBoxGeometry(box))
        world = PxGeometryQuery::getWorldBounds(box, pose, 1.0f);
    else if (shape->getSphereGeometry(sphere))
        world = PxGeometryQuery::getWorldBounds(sphere, pose, 1.0f);
    else
        return false;
    const Vector3f margin(kParticleBoundsMargin, kParticleBoundsMargin, kParticleBoundsMargin);
    candidate = {shape, pose, {FromPx(world.minimum) - margin, FromPx(world.maximum) + margin}};
    return true;
}

bool SweepParticle(const ParticleCandidate& candidate, const Vector3f& start, const Vector3f& direction, float distance, float radius, PxSweepHit& hit,
                   PxU16 hitFlags)
{
    const PxSphereGeometry sphere(radius);
    const PxTransform from(ToPx(start));
    PxBoxGeometry box;
    PxSphereGeometry target;
    if (candidate.shape->getBoxGeometry(box))
        return PxGeometryQuery::sweep(ToPx(direction), distance, sphere, from, box, candidate.pose, hit, hitFlags);
    if (candidate.shape->getSphereGeometry(target))
        return PxGeometryQuery::sweep(ToPx(direction), distance, sphere, from, target, candidate.pose, hit, hitFlags);
    return false;
}

// The sphere swept from START along the direction for DISTANCE touches the candidate's geometry.
bool SweepTouches(const ParticleCandidate& candidate, const Vector3f& start, const Vector3f& direction, float distance, float radius)
{
    PxSweepHit hit;
    return SweepParticle(candidate, start, direction, distance, radius, hit, 0);
}

Vector3f SegmentDirection(const Vector3f& segment, float length, const Vector3f& whenShort)
{
    return length > kShortestSegment ? segment / length : whenShort;
}

bool IsFinite(const PxVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The broad phase of a particle collision: the pre-filter's accepted shapes, up to the capacity;
// the scene itself records nothing.
class CollectBroadphaseTerrain final : public PxQueryFilterCallback
{
public:
    CollectBroadphaseTerrain(int32_t layerMask, bool hitTriggers, size_t capacity) : m_Filter(PxQueryHitType::eTOUCH, layerMask, hitTriggers), m_Capacity(capacity) {}
    PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxU16& flags) override
    {
        if (m_Filter.preFilter(filterData, shape, actor, flags) != PxQueryHitType::eNONE && shapes.size() < m_Capacity)
            shapes.push_back(shape);
        return PxQueryHitType::eNONE;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eNONE; }
    std::vector<const PxShape*> shapes;

private:
    CastFilter m_Filter;
    size_t m_Capacity;
};

// One touch of room that never fills: the post-filter keeps nothing.
class DiscardingOverlapBuffer final : public PxOverlapCallback
{
public:
    DiscardingOverlapBuffer() : PxOverlapCallback(&m_Touch, 1) {}
    bool processTouches(const PxOverlapHit*, PxU32) override { return true; }

private:
    PxOverlapHit m_Touch;
};
} // namespace

namespace PhysicsQuery
{
bool RaycastTest(PhysicsSceneHandle handle, const Vector3f& origin, const Vector3f& unitDirection, float distance, int32_t layerMask, int32_t interaction)
{
    PxScene* scene = SyncedScene(handle);
    if (scene == nullptr)
        return false;
    CastFilter filter(PxQueryHitType::eBLOCK, layerMask, HitTriggers(interaction));
    PxHitBuffer<PxRaycastHit> buffer;
    scene->raycast(ToPx(origin), ToPx(unitDirection), QueryDistance(distance), buffer, 0, Filter(kQueryAll | PxQueryFlag::eANY_HIT), &filter);
    return buffer.hasBlock;
}

bool Raycast(PhysicsSceneHandle handle, const Vector3f& origin, const Vector3f& unitDirection, RaycastHit& hit, float distance, int32_t layerMask,
             int32_t interaction)
{
    PxScene* scene = SyncedScene(handle);
    if (scene == nullptr)
        return false;
    CastFilter filter(PxQueryHitType::eBLOCK, layerMask, HitTriggers(interaction));
    PxHitBuffer<PxRaycastHit> buffer;
    scene->raycast(ToPx(origin), ToPx(unitDirection), QueryDistance(distance), buffer, HitFlags(), Filter(kQueryAll), &filter);
    if (!buffer.hasBlock)
        return false;
    FillHitRecordWithCoordinates(buffer.block, hit);
    return true;
}

std::vector<RaycastHit> RaycastAll(PhysicsSceneHandle handle, const Vector3f& origin, const Vector3f& unitDirection, float distance, int32_t layerMask,
                                   int32_t interaction)
{
    AutoSync();
    PxScene* scene = SceneOf(handle);
    if (scene == nullptr)
        return {};
    CastFilter filter(PxQueryHitType::eTOUCH, layerMask, HitTriggers(interaction));
    RaycastCallback collector;
    scene->raycast(ToPx(origin), ToPx(unitDirection), QueryDistance(distance), collector, HitFlags(), Filter(kQueryAll), &filter);
    return std::move(collector.hits);
}

int32_t RaycastNonAlloc(PhysicsSceneHandle handle, const Vector3f& origin, const Vector3f& unitDirection, RaycastHit* hits, int32_t capacity,
                        float distance, int32_t layerMask, int32_t interaction)
{
    if (capacity <= 0 || hits == nullptr)
        return 0;
    AutoSync();
    PxScene* scene = SceneOf(handle);
    if (scene == nullptr)
        return 0;
    CastFilter filter(PxQueryHitType::eTOUCH, layerMask, HitTriggers(interaction));
    RaycastCallbackNonAlloc collector(hits, capacity);
    scene->raycast(ToPx(origin), ToPx(unitDirection), QueryDistance(distance), collector, HitFlags(), Filter(kQueryAll), &filter);
    return collector.count;
}

bool SphereCast(PhysicsSceneHandle handle, const Vector3f& origin, float radius, const Vector3f& unitDirection, float distance, RaycastHit& hit,
                int32_t layerMask, int32_t interaction)
{
    PxScene* scene = SyncedScene(handle);
    if (scene == nullptr)
        return false;
    CastFilter filter(PxQueryHitType::eBLOCK, layerMask, HitTriggers(interaction));
    PxHitBuffer<PxSweepHit> buffer;
    scene->sweep(PxSphereGeometry(radius), PxTransform(ToPx(origin)), ToPx(unitDirection), QueryDistance(distance), buffer, HitFlags(),
                 Filter(kQueryAll), &filter);
    if (!buffer.hasBlock)
        return false;
    FillHitRecord(buffer.block, hit);
    hit.textureCoord = Vector2f(0, 0);
    if (buffer.block.distance <= 0)
        hit.point = Vector3f(0, 0, 0);
    return true;
}

std::vector<Collider*> OverlapSphere(PhysicsSceneHandle handle, const Vector3f& center, float radius, int32_t layerMask, int32_t interaction)
{
    PxScene* scene = SyncedScene(handle);
    if (scene == nullptr)
        return {};
    CastFilter filter(PxQueryHitType::eTOUCH, layerMask, HitTriggers(interaction));
    OverlapCallback collector;
    scene->overlap(PxSphereGeometry(std::min(radius, kLargestOverlapRadius)), PxTransform(ToPx(center)), collector,
                   Filter(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER), &filter);
    return std::move(collector.colliders);
}

void OverlapBoxIntoCollector(PhysicsSceneHandle handle, const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                             IOverlapCollector& collector)
{
    PhysicsScene* scene = PhysicsManager::GetPhysicsScene(handle);
    if (scene == nullptr || scene->scene == nullptr)
        return;
    PostFilteredUserCollector filter(collector);
    DiscardingOverlapBuffer buffer;
    scene->scene->overlap(PxBoxGeometry(ToPx(halfExtents)), PxTransform(ToPx(center), ToPx(rotation)), buffer,
                          Filter(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePOSTFILTER), &filter);
}

void CollideParticles(PhysicsSceneHandle handle, const float* timeBlock, std::vector<ParticleLaneGroup>& groups, int32_t particleCount,
                      const ParticleCollisionParameters& parameters, std::vector<ParticleCollisionRecord>& collisions,
                      std::vector<ParticleForceRecord>& forces)
{
    PhysicsScene* scene = PhysicsManager::GetPhysicsScene(handle);
    if (scene == nullptr || scene->scene == nullptr || parameters.maxCollisionShapes <= 0 || groups.empty())
        return;
    const Box3 particles = ParticleBounds(groups);
    CollectBroadphaseTerrain collector(parameters.collidesWith, HitTriggers(0), size_t(parameters.maxCollisionShapes));
    const Vector3f centre = (particles.minimum + particles.maximum) * 0.5f;
    const Vector3f half = (particles.maximum - particles.minimum) * 0.5f;
    DiscardingOverlapBuffer nothing;
    PxU16 flags = PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER;
    if (parameters.collideWithDynamic)
        flags |= PxQueryFlag::eDYNAMIC;
    scene->scene->overlap(PxBoxGeometry(ToPx(half)), PxTransform(ToPx(centre)), nothing, Filter(flags), &collector);
    std::vector<ParticleCandidate> candidates;
    for (const PxShape* shape : collector.shapes)
    {
        ParticleCandidate candidate;
        if (MakeCandidate(shape, candidate))
            candidates.push_back(candidate);
    }
    const float step = timeBlock != nullptr ? timeBlock[0] : 0.0f;
    for (size_t groupIndex = 0; groupIndex < groups.size(); ++groupIndex)
    {
        const ParticleLaneGroup& group = groups[groupIndex];
        Box3 lanes[4];
        if (!LaneBoxesNearCandidates(group, candidates, lanes))
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            const int32_t particle = int32_t(groupIndex) * 4 + lane;
            if (particle >= particleCount)
                break;
            const Vector3f start = group.start[lane];
            const Vector3f segment = group.end[lane] - start;
            const float length = Magnitude(segment);
            const Vector3f direction = SegmentDirection(segment, length, Vector3f(0, 0, 0));
            const float radius = group.radius[lane];
            const float skin = 0.151f * radius;
            const float sphereRadius = std::max(radius - skin, 1e-6f);
            bool hasHit = false;
            ParticleCollisionRecord best;
            float bestDistance = std::numeric_limits<float>::infinity();
            for (const ParticleCandidate& candidate : candidates)
            {
                PxSweepHit hit;
                if (!lanes[lane].Overlaps(candidate.bounds) || !SweepParticle(candidate, start, direction, length + skin, sphereRadius, hit, kParticleSweepFlags))
                    continue;
                if (!IsFinite(hit.normal))
                {
                    const Vector3f away = FromPx(hit.position) - (candidate.bounds.minimum + candidate.bounds.maximum) * 0.5f;
                    hit.normal = Magnitude(away) > 1e-5f ? ToPx(Normalize(away)) : PxVec3(0, 0, 1);
                }
                const float distance = hit.distance - skin;
                Collider* collider = static_cast<Collider*>(candidate.shape->userData);
                if (!(distance < bestDistance) || collider == nullptr || collider->GetIsTrigger())
                    continue;
                Rigidbody* body = collider->GetRigidbody();
                best.particleIndex = particle;
                best.start = start;
                best.direction = direction;
                best.normal = FromPx(hit.normal);
                best.collider = collider->GetInstanceID();
                best.rigidbody = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
                if (hit.distance > 0)
                {
                    best.point = start + direction * distance;
                    bestDistance = distance;
                    hasHit = true;
                    continue;
                }
                // Already overlapping: a push-out ends the search, an exact touch leaves no hit.
                hasHit = distance < 0 && hit.distance < 0;
                if (hasHit)
                {
                    best.point = start - best.normal * distance;
                    best.normal = -best.normal;
                }
                break;
            }
            if (!hasHit)
                continue;
            collisions.push_back(best);
            Collider* collider = dynamic_cast<Collider*>(FindRegisteredObject(best.collider));
            Rigidbody* body = collider != nullptr ? collider->GetRigidbody() : nullptr;
            if (body == nullptr || body->GetIsKinematic() || !(parameters.colliderForce > 0.0f))
                continue;
            const Vector3f velocity = step != 0.0f ? segment / step : Vector3f(0, 0, 0);
            const float speed = Magnitude(velocity);
            const Vector3f unit = speed > 0.0f ? velocity / speed : Vector3f(0, 0, 0);
            float force = parameters.colliderForce;
            if (parameters.multiplyByAngle)
                force *= std::max(0.0f, -Dot(unit, best.normal));
            if (parameters.multiplyBySpeed)
                force *= speed;
            if (parameters.multiplyBySize)
                force *= radius * radius * radius * 4.1887903f;
            forces.push_back({unit * force, best.point, body->GetInstanceID()});
        }
    }
}

void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>& groups, Collider* const* colliders, size_t colliderCount)
{
    if (groups.empty())
        return;
    const Box3 particles = ParticleBounds(groups);
    std::vector<ParticleCandidate> candidates;
    for (size_t i = 0; i < colliderCount; ++i)
    {
        Collider* collider = colliders[i];
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr || !collider->GetGameObject().IsActive())
            continue;
        ParticleCandidate candidate;
        if (MakeCandidate(collider->GetShape(), candidate) && candidate.bounds.Overlaps(particles))
            candidates.push_back(candidate);
    }
    for (ParticleLaneGroup& group : groups)
    {
        Box3 lanes[4];
        if (!LaneBoxesNearCandidates(group, candidates, lanes))
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            const Vector3f segment = group.end[lane] - group.start[lane];
            const float length = Magnitude(segment);
            const Vector3f direction = SegmentDirection(segment, length, Vector3f(0, 1, 0));
            int32_t result = 0;
            for (const ParticleCandidate& candidate : candidates)
                if (lanes[lane].Overlaps(candidate.bounds) && SweepTouches(candidate, group.start[lane], direction, length, group.radius[lane]))
                {
                    result = 1;
                    break;
                }
            group.results[lane] = result;
        }
    }
}

} // namespace PhysicsQuery

// With the queries, whose hit conversion it shares.
bool Collider::Raycast(const Vector3f& origin, const Vector3f& unitDirection, RaycastHit& hit, float distance)
{
    using namespace PhysicsQuery;
    if (GetShape() == nullptr)
        return false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    PxShape* shape = GetShape();
    if (shape == nullptr || shape->getActor() == nullptr)
        return false;
    const PxTransform pose = shape->getActor()->getGlobalPose().transform(shape->getLocalPose());
    PxRaycastHit kitHit;
    PxU32 count = 0;
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    if (shape->getBoxGeometry(box))
        count = PxGeometryQuery::raycast(ToPx(origin), ToPx(unitDirection), box, pose, QueryDistance(distance), HitFlags(), 1, &kitHit);
    else if (shape->getSphereGeometry(sphere))
        count = PxGeometryQuery::raycast(ToPx(origin), ToPx(unitDirection), sphere, pose, QueryDistance(distance), HitFlags(), 1, &kitHit);
    if (count == 0 || kitHit.distance <= 0)
        return false;
    kitHit.shape = shape;
    FillHitRecordWithCoordinates(kitHit, hit);
    return true;
}

namespace PhysicsQuery
{
GameObject* GetHitGameObject(const RaycastHit& hit)
{
    Collider* collider = hit.collider != 0 ? dynamic_cast<Collider*>(FindRegisteredObject(hit.collider)) : nullptr;
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody* body = collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}
} // namespace PhysicsQuery
