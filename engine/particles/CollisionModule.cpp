#include "engine/particles/CollisionModule.h"
#include <algorithm>
#include <cmath>
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"

namespace
{
constexpr uint32_t kLaneSeedStep = 367u;
constexpr float kPlaneEpsilon = 1e-5f;
constexpr float kDeadAgePercent = 100.00001f;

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
    Reset();
}

void CollisionModule::Reset()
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

void CollisionModule::PreparePlanes(dynamic_array<ParticleCollisionPlane>& out) const
{
    out.clear();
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

void CollisionModule::Update(const dynamic_array<ParticleCollisionPlane>& planeList, const ParticleSystemReadOnlyState& settings,
                             const ParticleSystemState& state, ParticleSystemParticles& particles, size_t from, size_t to,
                             ParticleCollisionSpawn spawn, void* context)
{
    if (type != 0 || planeList.empty())
        return;
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    FindPlaneCollisions(planeList, particles, from, to, hits);
    if (!hits.empty())
        ApplyCollisions(hits, settings, state, particles, spawn, context);
}

void CollisionModule::FindPlaneCollisions(const dynamic_array<ParticleCollisionPlane>& planeList, const ParticleSystemParticles& particles,
                                          size_t from, size_t to, dynamic_array<ParticleCollisionHit>& hits) const
{
    const ParticleFloatArray* sizes = particles.usesCurrentSize ? particles.currentSize : particles.size;
    const float radiusFactor = radiusScale * 0.5f;
    for (size_t k = from; k < to; ++k)
    {
        const Vector3f p(particles.position[0][k], particles.position[1][k], particles.position[2][k]);
        const Vector3f v = MovingVelocity(particles, k);
        float size = sizes[0][k];
        if (particles.uses3DSize)
            size = std::max({size, sizes[1][k], sizes[2][k]});
        const float radius = size * radiusFactor;
        for (const ParticleCollisionPlane& plane : planeList)
        {
            const float distance = Dot(plane.normal, p) + plane.distance;
            const float approach = Dot(plane.normal, v);
            if (radius < distance || approach == 0.0f)
                continue;
            const float tau = -(distance - radius) / approach;
            hits.push_back(ParticleCollisionHit{uint32_t(k), plane.normal, p + v * tau, plane.transform, plane.transform});
            break;
        }
    }
}

void CollisionModule::ApplyCollisions(const dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemReadOnlyState& settings,
                                      const ParticleSystemState& state, ParticleSystemParticles& particles, ParticleCollisionSpawn spawn,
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
    for (size_t i = count; i-- > 0;)
    {
        const ParticleCollisionHit& hit = hits[i];
        const size_t k = hit.particle;
        const Vector3f p(particles.position[0][k], particles.position[1][k], particles.position[2][k]);
        const Vector3f animated(particles.animatedVelocity[0][k], particles.animatedVelocity[1][k], particles.animatedVelocity[2][k]);
        const Vector3f v = MovingVelocity(particles, k);
        const float before = particles.agePercent[k];
        particles.agePercent[k] = before + lifetime[i] * 100.0f;
        const float speedSquared = SqrMagnitude(v);
        if (particles.agePercent[k] > 100.0f || speedSquared < minSquared || speedSquared > maxSquared)
            particles.agePercent[k] = kDeadAgePercent;
        const float u = std::clamp(particles.agePercent[k] * 0.01f, 0.0f, 1.0f);
        const Vector3f moved = hit.point + Reflect(p - hit.point, hit.normal, keep[i], lostBounce[i]);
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
            particles.collisionEvents.push_back(ParticleCollisionEvent(world ? hit.point : toWorld.MultiplyPoint3(hit.point),
                                                                       world ? hit.normal : toWorld.MultiplyVector3(hit.normal),
                                                                       world ? v : toWorld.MultiplyVector3(v), hit.collider, hit.body));
        }
    }
}
