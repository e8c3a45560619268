#include "engine/particles/CollisionModule.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/objects/ModuleInterfaces.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"
#include "engine/physics2d/IPhysics2D.h"
#include "engine/objects/IPhysics.h"

namespace
{
constexpr uint32_t kLaneSeedStep = 367u;
constexpr float kPlaneEpsilon = 1e-5f;
constexpr float kDeadAgePercent = 100.00001f;
constexpr float kTinySquared = 1e-30f;
constexpr float kCrossingEpsilon = 1.1920929e-7f;
constexpr size_t kFirstHitRoom = 32;

Vector3f MovingVelocity(const ParticleSystemParticles& particles, size_t i)
{
    const Vector3f v = particles.GetTotalVelocity(i);
    return particles.usesSpeedModifier ? v * particles.speedModifier[i] : v;
}

// v mirrored about the surface, scaled by keep, then less the lost share of its normal part.
Vector3f Reflect(const Vector3f& v, const Vector3f& n, float keep, float lost)
{
    const Vector3f mirrored = (v - n * (2.0f * Dot(v, n))) * keep;
    return mirrored - n * (lost * Dot(n, mirrored));
}

// A world ray of one particle of the window.
struct ParticleRay
{
    Vector3f start;
    Vector3f end;
    float radius;
};

// Rays past the window's last particle repeat their group's first lane; the queries skip them.
const ParticleRay& LaneRay(const dynamic_array<ParticleRay>& rays, size_t k)
{
    return rays[k < rays.size() ? k : k / 4 * 4];
}

void CastRays3D(const ParticleCollisionWorld& world, const dynamic_array<ParticleRay>& rays, size_t first, float h,
                const ParticleCollisionParameters& query, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleColliderForce>& forces)
{
    // The 3D query numbers lanes from the first group on: index i is particle first + i.
    std::vector<ParticleLaneGroup> groups((rays.size() + 3) / 4);
    for (size_t k = 0; k < groups.size() * 4; ++k)
    {
        const ParticleRay& ray = LaneRay(rays, k);
        groups[k / 4].start[k % 4] = ray.start;
        groups[k / 4].end[k % 4] = ray.end;
        groups[k / 4].radius[k % 4] = ray.radius;
    }
    const float timeBlock[4] = {h, h, h, h};
    std::vector<ParticleCollisionRecord> records;
    std::vector<ParticleForceRecord> pushes;
    world.raycast->CollideParticles(world.scene3D, timeBlock, groups, int32_t(rays.size()), query, records, pushes);
    for (const ParticleCollisionRecord& record : records)
        if (uint32_t(record.particleIndex) < rays.size())
            hits.push_back(ParticleCollisionHit{uint32_t(first + size_t(record.particleIndex)), record.start, record.direction, record.normal,
                                                record.point, record.collider, record.rigidbody});
    for (const ParticleForceRecord& push : pushes)
        forces.push_back(ParticleColliderForce{push.force, push.point, push.rigidbody});
}

void CastRays2D(const ParticleCollisionWorld& world, const dynamic_array<ParticleRay>& rays, size_t first, float h,
                const ParticleCollisionSettings2D& query, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleColliderForce>& forces)
{
    const size_t end = first + rays.size();
    dynamic_array<ParticlePacket2D> packets(kMemTempAlloc);
    packets.resize_uninitialized((rays.size() + 3) / 4);
    for (size_t k = 0; k < packets.size() * 4; ++k)
    {
        const ParticleRay& ray = LaneRay(rays, k);
        ParticlePacket2D& packet = packets[k / 4];
        const size_t lane = k % 4;
        packet.index[lane] = int32_t(k < rays.size() ? first + k : end);
        packet.startX[lane] = ray.start.x;
        packet.startY[lane] = ray.start.y;
        packet.z[lane] = ray.start.z;
        packet.endX[lane] = ray.end.x;
        packet.endY[lane] = ray.end.y;
        packet.unused[lane] = 0.0f;
        packet.radius[lane] = ray.radius;
    }
    dynamic_array<ParticleCollision2D> collisions(kMemTempAlloc);
    dynamic_array<ParticleForce2D> pushes(kMemTempAlloc);
    world.physics2D->QueryParticleCollisions(world.scene2D, h, packets.data(), int32_t(end), query, collisions, pushes);
    for (const ParticleCollision2D& collision : collisions)
        if (collision.particleIndex >= int32_t(first) && collision.particleIndex < int32_t(end))
            hits.push_back(ParticleCollisionHit{uint32_t(collision.particleIndex), collision.startPosition, collision.direction, collision.normal,
                                                collision.position, collision.collider, collision.rigidbody});
    for (const ParticleForce2D& push : pushes)
        forces.push_back(ParticleColliderForce{push.force, push.point, push.rigidbody});
}
} // namespace

ParticleCollisionPlane NormalizeCollisionPlane(const Vector3f& normal, float distance, InstanceID transform)
{
    Vector3f n = normal;
    for (int c = 0; c < 3; ++c)
        if (std::fabs(n[c]) <= kPlaneEpsilon)
            n[c] = 0.0f;
    const float length = Magnitude(n);
    if (length == 0.0f)
        return ParticleCollisionPlane{Vector3f(0, 1, 0), 0.0f, transform};
    return ParticleCollisionPlane{n / length, distance / length, transform};
}

CollisionModule::CollisionModule(MemLabelId label) : dampen(label), bounce(label), lifetimeLoss(label)
{
    for (MinMaxCurve* curve : {&dampen, &bounce, &lifetimeLoss})
        curve->Reset(kMinMaxCurveScalar, 1.0f);
    for (RandomState& lane : m_Random)
        SeedParticleRandom(lane, 0);
    ResetToDefaults();
}

void CollisionModule::ResetToDefaults()
{
    enabled = false;
    type = 0;
    collisionMode = 0;
    colliderForce = 0.0f;
    multiplyColliderForceByCollisionAngle = true;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByParticleSize = false;
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWithDynamic = true;
    maxCollisionShapes = 256;
    interiorCollisions = false;
    collidesWith.m_Bits = 0xFFFFFFFFu;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
    dampen.Reset(kMinMaxCurveScalar, 0.0f);
    bounce.Reset(kMinMaxCurveScalar, 1.0f);
    lifetimeLoss.Reset(kMinMaxCurveScalar, 0.0f);
}

void CollisionModule::ApplyLimits()
{
    type = std::clamp(type, 0, 1);
    collisionMode = std::clamp(collisionMode, 0, 1);
    colliderForce = colliderForce > 0.0f ? colliderForce : 0.0f;
    minKillSpeed = minKillSpeed > 0.0f ? minKillSpeed : 0.0f;
    maxKillSpeed = maxKillSpeed > 0.0f ? maxKillSpeed : 0.0f;
    radiusScale = radiusScale >= 0.0001f ? radiusScale : 0.0001f;
    voxelSize = voxelSize >= 0.0001f ? voxelSize : 0.0001f;
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    quality = std::clamp(quality, 0, 2);
    ClampMinMaxCurveScalars(dampen, 0.0f, 1.0f);
    ClampMinMaxCurveScalars(bounce, 0.0f, 2.0f);
    ClampMinMaxCurveScalars(lifetimeLoss, 0.0f, 1.0f);
}

void CollisionModule::ResetRandomState(const ParticleSystemReadOnlyState& settings)
{
    for (uint32_t k = 0; k < 4; ++k)
        SeedParticleRandom(m_Random[k], settings.randomSeed + kLaneSeedStep * k);
}

void CollisionModule::PreparePlanes(dynamic_array<ParticleCollisionPlane>& out)
{
    out.clear();
    if (m_Cache == nullptr && type == 1 && quality > 0)
    {
        m_Cache = std::make_unique<CollisionCache>();
        m_Cache->Init(kMemParticles);
    }
    if (type != 0)
        return;
    for (const PPtr<Transform>& reference : planes)
    {
        Transform* transform = reference.Resolve();
        if (transform == nullptr)
            continue;
        const Vector3f normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 1, 0));
        out.push_back(NormalizeCollisionPlane(normal, -Dot(normal, transform->GetPosition()), transform->GetInstanceID()));
    }
}

void CollisionModule::TransformPlanesToSimulationSpace(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                                       dynamic_array<ParticleCollisionPlane>& out) const
{
    if (type != 0 || settings.moveWithTransform == kSimulationSpaceWorld)
        return;
    Matrix4x4f toSimulation;
    Matrix4x4f::InvertAffine(state.simulationMatrix, toSimulation);
    for (ParticleCollisionPlane& plane : out)
    {
        Vector3f n = toSimulation.MultiplyVector3(plane.normal);
        const Vector3f point = toSimulation.MultiplyPoint3(plane.normal * -plane.distance);
        const float length = Magnitude(n);
        n = length > kPlaneEpsilon ? n / length : Vector3f(0, 0, 1);
        plane = NormalizeCollisionPlane(n, -Dot(n, point), plane.transform);
    }
}

ParticleCollisionWorld CollisionModule::FindWorldQueries(GameObject& gameObject) const
{
    ParticleCollisionWorld world;
    if (type != 1)
        return world;
    if (collisionMode == 0)
    {
        world.raycast = GetRaycastInterface();
        IPhysics* physics = GetPhysicsModuleInterface();
        if (world.raycast != nullptr && physics != nullptr)
            world.scene3D = physics->GetPhysicsSceneHandle(gameObject);
    }
    else if ((world.physics2D = GetPhysicsManager2D()) != nullptr)
        world.scene2D = world.physics2D->GetPhysicsSceneHandle(gameObject);
    return world;
}

void CollisionModule::Update(const dynamic_array<ParticleCollisionPlane>& planeList, const ParticleCollisionWorld& world,
                             const ParticleSystemReadOnlyState& settings, ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                             size_t to, float h, ParticleCollisionSpawn spawn, void* context)
{
    if (from >= to)
        return;
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    hits.reserve(std::min(to - from, kFirstHitRoom));
    FindCollisions(hits, planeList, world, settings, state, particles, from, to, h);
    if (hits.empty())
        return;
    ApplyCollisions(hits, settings, state, particles, h, spawn, context);
    // The messages go out once per run of events with one body.
    if (particles.recordsCollisionEvents)
        particles.SortCollisionEventsByCollider();
}

void CollisionModule::FindCollisions(dynamic_array<ParticleCollisionHit>& hits, const dynamic_array<ParticleCollisionPlane>& planeList,
                                     const ParticleCollisionWorld& world, const ParticleSystemReadOnlyState& settings, ParticleSystemState& state,
                                     const ParticleSystemParticles& particles, size_t from, size_t to, float h)
{
    if (type == 0)
        FindPlaneCollisions(planeList, particles, from, to, hits);
    else if (world.raycast != nullptr || world.physics2D != nullptr)
        FindWorldCollisions(world, settings, state, particles, from, to, h, hits);
}

void CollisionModule::FindPlaneCollisions(const dynamic_array<ParticleCollisionPlane>& planeList, const ParticleSystemParticles& particles,
                                          size_t from, size_t to, dynamic_array<ParticleCollisionHit>& hits) const
{
    const float radiusFactor = radiusScale * 0.5f;
    for (size_t k = from; k < to; ++k)
    {
        const Vector3f p = particles.GetPosition(k);
        const Vector3f v = MovingVelocity(particles, k);
        const float radius = particles.GetRadiusSize(k) * radiusFactor;
        for (const ParticleCollisionPlane& plane : planeList)
        {
            const float distance = Dot(plane.normal, p) + plane.distance;
            const float approach = Dot(plane.normal, v);
            if (radius < distance || approach == 0.0f)
                continue;
            const float tau = -(distance - radius) / approach;
            hits.push_back(ParticleCollisionHit{uint32_t(k), p, v, plane.normal, p + v * tau, plane.transform, plane.transform});
            break;
        }
    }
}

void CollisionModule::FindWorldCollisions(const ParticleCollisionWorld& world, const ParticleSystemReadOnlyState& settings, ParticleSystemState& state,
                                          const ParticleSystemParticles& particles, size_t from, size_t to, float h,
                                          dynamic_array<ParticleCollisionHit>& hits)
{
    CollisionCache* cache = GetActiveCache();
    const int64_t budget = std::max<int64_t>(state.rayBudget, 0);
    const size_t windowStart = state.nextRayIndex >= 0 && uint64_t(state.nextRayIndex) < to ? std::max(size_t(state.nextRayIndex), from) : from;
    const size_t w0 = cache != nullptr ? windowStart : from;
    const size_t w1 = cache != nullptr ? size_t(std::min<uint64_t>(to, uint64_t(w0) + uint64_t(budget))) : to;
    const size_t n = w1 - w0;
    // What is left serves the frame's later steps, which go on from the window's end.
    state.nextRayIndex = int64_t(windowStart) + budget;
    state.rayBudget = budget > int64_t(n) ? (budget - int64_t(n) + 3) / 4 * 4 : 0;

    const bool local = settings.moveWithTransform != kSimulationSpaceWorld;
    Matrix4x4f toSimulation;
    if (local)
        Matrix4x4f::InvertAffine(state.simulationMatrix, toSimulation);
    if (n > 0)
    {
        // Cached rays reach four voxels ahead, so that their surfaces serve particles nearby.
        const float reach = 4.0f * voxelSize;
        const float radiusFactor = radiusScale * 0.5f;
        dynamic_array<ParticleRay> rays(kMemTempAlloc);
        rays.resize_uninitialized(n);
        for (size_t i = 0; i < n; ++i)
        {
            const size_t k = w0 + i;
            const Vector3f position = particles.GetPosition(k);
            ParticleRay& ray = rays[i];
            ray.start = position - MovingVelocity(particles, k) * h;
            ray.end = position;
            if (cache != nullptr)
            {
                const Vector3f motion = position - ray.start;
                const float lengthSquared = SqrMagnitude(motion);
                ray.end = lengthSquared > kTinySquared ? ray.start + motion * (reach / std::sqrt(lengthSquared)) : ray.start;
            }
            ray.radius = particles.GetRadiusSize(k) * radiusFactor;
            if (local)
            {
                ray.start = state.simulationMatrix.MultiplyPoint3(ray.start);
                ray.end = state.simulationMatrix.MultiplyPoint3(ray.end);
            }
        }
        // Moving bodies would leave stale surfaces in the cache.
        const bool dynamicBodies = collidesWithDynamic && quality == 0;
        const size_t firstNew = hits.size();
        if (world.raycast != nullptr)
        {
            ParticleCollisionParameters query;
            query.maxCollisionShapes = maxCollisionShapes;
            query.collidesWith = int32_t(collidesWith.m_Bits);
            query.collideWithDynamic = dynamicBodies;
            query.colliderForce = colliderForce;
            query.multiplyByAngle = multiplyColliderForceByCollisionAngle;
            query.multiplyBySpeed = multiplyColliderForceByParticleSpeed;
            query.multiplyBySize = multiplyColliderForceByParticleSize;
            CastRays3D(world, rays, w0, h, query, hits, state.colliderForces);
        }
        else
        {
            const ParticleCollisionSettings2D query{int32_t(collidesWith.m_Bits),
                                                    maxCollisionShapes,
                                                    colliderForce,
                                                    uint8_t(dynamicBodies),
                                                    uint8_t(multiplyColliderForceByParticleSize),
                                                    uint8_t(multiplyColliderForceByParticleSpeed),
                                                    uint8_t(multiplyColliderForceByCollisionAngle)};
            CastRays2D(world, rays, w0, h, query, hits, state.colliderForces);
        }
        for (size_t i = firstNew; i < hits.size(); ++i)
        {
            ParticleCollisionHit& hit = hits[i];
            if (local)
            {
                hit.point = toSimulation.MultiplyPoint3(hit.point);
                const Vector3f normal = toSimulation.MultiplyVector3(hit.normal);
                const float lengthSquared = SqrMagnitude(normal);
                hit.normal = lengthSquared > kTinySquared ? normal / std::sqrt(lengthSquared) : Vector3f(0, 0, 1);
            }
            if (cache != nullptr)
                cache->Store(hit.rayStart, hit.rayDirection, hit.normal, hit.point, hit.collider, hit.body, voxelSize);
        }
    }
    if (cache == nullptr)
        return;
    if (w0 != from)
        FindCachedCollisions(settings, state, particles, from, w0, h, hits);
    if (w1 != to)
        FindCachedCollisions(settings, state, particles, w1, to, h, hits);
}

void CollisionModule::FindCachedCollisions(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                           const ParticleSystemParticles& particles, size_t from, size_t to, float h,
                                           dynamic_array<ParticleCollisionHit>& hits) const
{
    const CollisionCache* cache = GetActiveCache();
    if (cache == nullptr)
        return;
    const bool local = settings.moveWithTransform != kSimulationSpaceWorld;
    for (size_t k = from; k < to; ++k)
    {
        Vector3f end = particles.GetPosition(k);
        Vector3f start = end - MovingVelocity(particles, k) * h;
        if (local)
        {
            start = state.simulationMatrix.MultiplyPoint3(start);
            end = state.simulationMatrix.MultiplyPoint3(end);
        }
        ParticleCollisionHit hit{uint32_t(k), start, end - start, Vector3f(), Vector3f(), 0, 0};
        if (cache->Lookup(start, hit.rayDirection, hit.normal, hit.point, hit.collider, hit.body, voxelSize))
            hits.push_back(hit);
    }
}

void CollisionModule::ApplyCollisions(const dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemReadOnlyState& settings,
                                      const ParticleSystemState& state, ParticleSystemParticles& particles, float h, ParticleCollisionSpawn spawn,
                                      void* context)
{
    // The factors first, four hits at a time; the generator steps three times a group.
    const size_t count = hits.size(), padded = (count + 3) & ~size_t(3);
    dynamic_array<float> factors(kMemTempAlloc);
    factors.resize_uninitialized(3 * padded);
    float* lostBounce = factors.data();
    float* lifetime = lostBounce + padded;
    float* keep = lifetime + padded;
    for (size_t group = 0; group < padded; group += 4)
        for (int curve = 0; curve < 3; ++curve)
            for (size_t lane = 0; lane < 4; ++lane)
            {
                const float r = RandomFloat01(m_Random[lane]);
                const size_t j = group + lane;
                if (curve == 0)
                    lostBounce[j] = 1.0f - bounce.Evaluate(0.0f, r);
                else if (curve == 1)
                    lifetime[j] = lifetimeLoss.Evaluate(0.0f, r);
                else
                    keep[j] = 1.0f - dampen.Evaluate(0.0f, r);
            }
    const float minSquared = minKillSpeed * minKillSpeed, maxSquared = maxKillSpeed * maxKillSpeed;
    const bool world = settings.moveWithTransform == kSimulationSpaceWorld;
    const bool cached = GetActiveCache() != nullptr;
    for (size_t i = count; i-- > 0;)
    {
        const ParticleCollisionHit& hit = hits[i];
        const size_t k = hit.particle;
        const Vector3f p = particles.GetPosition(k);
        const Vector3f animated(particles.animatedVelocity[0][k], particles.animatedVelocity[1][k], particles.animatedVelocity[2][k]);
        const Vector3f v = MovingVelocity(particles, k);
        Vector3f contact = hit.point;
        if (cached)
        {
            // A cached surface counts only where this particle crossed it during the step.
            const Vector3f motion = v * h;
            const float approach = Dot(hit.normal, motion);
            if (approach >= 0.0f || std::fabs(approach) < kCrossingEpsilon)
                continue;
            const Vector3f previous = p - motion;
            const float tau = (Dot(hit.normal, contact) - Dot(hit.normal, previous)) / approach;
            if (tau < 0.0f || tau > 1.0f)
                continue;
            contact = previous + motion * tau;
        }
        const float before = particles.agePercent[k];
        particles.agePercent[k] = before + lifetime[i] * 100.0f;
        const float speedSquared = SqrMagnitude(v);
        if (particles.agePercent[k] > 100.0f || speedSquared < minSquared || speedSquared > maxSquared)
            particles.agePercent[k] = kDeadAgePercent;
        const float u = std::clamp(particles.agePercent[k] * 0.01f, 0.0f, 1.0f);
        const Vector3f moved = contact + Reflect(p - contact, hit.normal, keep[i], lostBounce[i]);
        Vector3f velocity = Reflect(v, hit.normal, keep[i], lostBounce[i]);
        if (particles.usesSpeedModifier)
            velocity = velocity / particles.speedModifier[k];
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][k] = moved[c];
            particles.velocity[c][k] = velocity[c] - animated[c];
        }
        // A particle that was already dead moves but raises nothing.
        if (before > 100.0f)
            continue;
        if (spawn != nullptr)
            spawn(context, k, u);
        if (particles.recordsCollisionEvents && hit.collider != 0)
        {
            const Matrix4x4f& toWorld = state.simulationMatrix;
            particles.collisionEvents.push_back(ParticleCollisionEvent(world ? contact : toWorld.MultiplyPoint3(contact),
                                                                       world ? hit.normal : toWorld.MultiplyVector3(hit.normal),
                                                                       world ? v : toWorld.MultiplyVector3(v), hit.collider, hit.body));
        }
    }
}
