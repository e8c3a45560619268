#include "engine/particles/CollisionModule.h"
#include <algorithm>
#include <cmath>
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"

namespace
{
constexpr uint32_t kLaneSeedStep = 367u;
constexpr float kPlaneEpsilon = 1e-5f;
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
