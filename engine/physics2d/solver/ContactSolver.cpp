#include "engine/physics2d/solver/ContactSolver.h"
#include <algorithm>
#include <bit>
#include <cstdint>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
const float kMaxConditionNumber = 1000.0f;

// Read only: the velocity set-up runs in jobs over ranges of contacts that share bodies.
p2Pose PoseOf(const p2BodyRotation& rotation, p2Vector2 c, float a, p2Vector2 localCenter)
{
    p2Pose pose;
    pose.q = rotation.angleBits == std::bit_cast<uint32_t>(a) ? rotation.q : p2Rotation::FromAngle(a);
    pose.p = c - Rotate(pose.q, localCenter);
    return pose;
}

// The position passes run on one thread and bring the body's rotation up to date.
p2Pose UpdatedPoseOf(p2BodyRotation& rotation, p2Vector2 c, float a, p2Vector2 localCenter)
{
    if (rotation.angleBits != std::bit_cast<uint32_t>(a))
        rotation = p2BodyRotation::Of(a);
    p2Pose pose;
    pose.q = rotation.q;
    pose.p = c - Rotate(rotation.q, localCenter);
    return pose;
}

struct PositionManifold
{
    p2Vector2 normal;
    p2Vector2 point;
    float separation;

    PositionManifold(const p2ContactPositionData& pc, const p2Pose& poseA, const p2Pose& poseB, int32_t index)
    {
        switch (pc.kind)
        {
        case p2ContactManifold::Circles:
        {
            p2Vector2 pointA = Apply(poseA, pc.localPoint);
            p2Vector2 pointB = Apply(poseB, pc.localPoints[0]);
            normal = Normalized(pointB - pointA);
            point = 0.5f * (pointA + pointB);
            separation = Dot(pointB - pointA, normal) - pc.radiusA - pc.radiusB;
            break;
        }
        case p2ContactManifold::FaceA:
        {
            normal = Rotate(poseA.q, pc.localNormal);
            p2Vector2 plane = Apply(poseA, pc.localPoint);
            p2Vector2 clip = Apply(poseB, pc.localPoints[index]);
            separation = Dot(clip - plane, normal) - pc.radiusA - pc.radiusB;
            point = clip;
            break;
        }
        default:
        {
            normal = Rotate(poseB.q, pc.localNormal);
            p2Vector2 plane = Apply(poseB, pc.localPoint);
            p2Vector2 clip = Apply(poseA, pc.localPoints[index]);
            separation = Dot(clip - plane, normal) - pc.radiusA - pc.radiusB;
            point = clip;
            normal = -normal;
            break;
        }
        }
    }
};

float SolvePositions(p2ContactConstraintSolver& solver, float baumgarte, int32_t toiIndexA, int32_t toiIndexB,
                     bool onlyImpactBodies)
{
    float maxCorrection = GetSolverTuning().maxLinearCorrection;
    float minSeparation = 0.0f;
    for (int32_t i = 0; i < solver.count; ++i)
    {
        const p2ContactPositionData& pc = solver.positionData[i];
        int32_t indexA = pc.indexA;
        int32_t indexB = pc.indexB;
        float mA = pc.invMassA, iA = pc.invIA;
        float mB = pc.invMassB, iB = pc.invIB;
        if (onlyImpactBodies)
        {
            if (indexA != toiIndexA && indexA != toiIndexB)
                mA = iA = 0.0f;
            if (indexB != toiIndexA && indexB != toiIndexB)
                mB = iB = 0.0f;
        }
        p2Vector2 cA = solver.positions[indexA].c;
        float aA = solver.positions[indexA].a;
        p2Vector2 cB = solver.positions[indexB].c;
        float aB = solver.positions[indexB].a;

        for (int32_t j = 0; j < pc.pointCount; ++j)
        {
            p2Pose poseA = UpdatedPoseOf(solver.rotations[indexA], cA, aA, pc.localCenterA);
            p2Pose poseB = UpdatedPoseOf(solver.rotations[indexB], cB, aB, pc.localCenterB);
            PositionManifold pm(pc, poseA, poseB, j);
            p2Vector2 rA = pm.point - cA;
            p2Vector2 rB = pm.point - cB;
            minSeparation = std::min(minSeparation, pm.separation);
            float C = std::clamp(baumgarte * (pm.separation + p2LinearSlop), -maxCorrection, 0.0f);
            float rnA = Cross(rA, pm.normal);
            float rnB = Cross(rB, pm.normal);
            float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            float impulse = K > 0.0f ? -C / K : 0.0f;
            p2Vector2 P = impulse * pm.normal;
            cA -= mA * P;
            aA -= iA * Cross(rA, P);
            cB += mB * P;
            aB += iB * Cross(rB, P);
        }
        solver.positions[indexA] = {cA, aA};
        solver.positions[indexB] = {cB, aB};
    }
    return minSeparation;
}
}

p2ContactConstraintSolver::p2ContactConstraintSolver(const p2StepInfo& stepInfo, p2Contact** islandContacts,
                                                     int32_t contactCount, p2BodyPosition* bodyPositions,
                                                     p2BodyVelocity* bodyVelocities, p2ScratchStack& stack,
                                                     p2RigidBody* const* islandBodies)
    : step(stepInfo), positions(bodyPositions), velocities(bodyVelocities), scratch(&stack), contacts(islandContacts),
      count(contactCount)
{
    positionData = static_cast<p2ContactPositionData*>(scratch->Allocate(int32_t(sizeof(p2ContactPositionData)) * count));
    velocityData = static_cast<p2ContactVelocityData*>(scratch->Allocate(int32_t(sizeof(p2ContactVelocityData)) * count));
    InitializeConstraints(0, count);
    int32_t bodyCount = 0;
    for (int32_t i = 0; i < count; ++i)
        bodyCount = std::max({bodyCount, contacts[i]->islandIndexA + 1, contacts[i]->islandIndexB + 1});
    rotations = static_cast<p2BodyRotation*>(scratch->Allocate(int32_t(sizeof(p2BodyRotation)) * bodyCount));
    rotationCount = bodyCount;
    for (int32_t i = 0; i < bodyCount; ++i)
        rotations[i] = islandBodies != nullptr ? islandBodies[i]->RotationOf(positions[i].a) : p2BodyRotation::Of(positions[i].a);
}

p2ContactConstraintSolver::p2ContactConstraintSolver(const p2StepInfo& stepInfo, p2Contact** islandContacts,
                                                     int32_t contactCount, p2BodyPosition* bodyPositions,
                                                     p2BodyVelocity* bodyVelocities,
                                                     p2ContactPositionData* positionRecords,
                                                     p2ContactVelocityData* velocityRecords,
                                                     p2BodyRotation* bodyRotations,
                                                     const p2ContactBodyIndices* contactBodyIndices)
    : step(stepInfo), positions(bodyPositions), velocities(bodyVelocities), scratch(nullptr),
      positionData(positionRecords), velocityData(velocityRecords), contacts(islandContacts), count(contactCount),
      rotations(bodyRotations), rotationCount(0), bodyIndices(contactBodyIndices)
{
}

void p2ContactConstraintSolver::InitializeConstraints(int32_t first, int32_t end)
{
    for (int32_t i = first; i < end; ++i)
    {
        const p2Contact& contact = *contacts[i];
        const p2RigidBody& bodyA = *contact.BodyA();
        const p2RigidBody& bodyB = *contact.BodyB();
        const p2ContactManifold& m = contact.manifold;

        const p2ContactBodyIndices indices =
            bodyIndices != nullptr ? bodyIndices[i] : p2ContactBodyIndices{contact.islandIndexA, contact.islandIndexB};
        p2ContactVelocityData& vc = velocityData[i];
        vc.friction = contact.friction;
        vc.restitution = contact.restitution;
        vc.indexA = indices.indexA;
        vc.indexB = indices.indexB;
        vc.invMassA = bodyA.inverseMass;
        vc.invMassB = bodyB.inverseMass;
        vc.invIA = bodyA.inverseInertia;
        vc.invIB = bodyB.inverseInertia;
        vc.contactIndex = i;
        vc.pointCount = m.pointCount;
        vc.K = {};
        vc.normalMass = {};

        p2ContactPositionData& pc = positionData[i];
        pc.indexA = indices.indexA;
        pc.indexB = indices.indexB;
        pc.invMassA = bodyA.inverseMass;
        pc.invMassB = bodyB.inverseMass;
        pc.invIA = bodyA.inverseInertia;
        pc.invIB = bodyB.inverseInertia;
        pc.localCenterA = bodyA.sweep.localCenter;
        pc.localCenterB = bodyB.sweep.localCenter;
        pc.localNormal = m.localNormal;
        pc.localPoint = m.localPoint;
        pc.kind = m.kind;
        pc.pointCount = m.pointCount;
        pc.radiusA = contact.radiusA;
        pc.radiusB = contact.radiusB;

        for (int32_t j = 0; j < m.pointCount; ++j)
        {
            p2ContactVelocityPoint& vp = vc.points[j];
            vp.normalImpulse = step.warmStarting ? step.dtRatio * m.points[j].normalImpulse : 0.0f;
            vp.tangentImpulse = step.warmStarting ? step.dtRatio * m.points[j].tangentImpulse : 0.0f;
            vp.rA = {0.0f, 0.0f};
            vp.rB = {0.0f, 0.0f};
            vp.normalMass = 0.0f;
            vp.tangentMass = 0.0f;
            vp.velocityBias = 0.0f;
            pc.localPoints[j] = m.points[j].localPoint;
        }
    }
}

p2ContactConstraintSolver::~p2ContactConstraintSolver()
{
    if (scratch == nullptr)
        return;
    scratch->Free(rotations);
    scratch->Free(velocityData);
    scratch->Free(positionData);
}

void p2ContactConstraintSolver::InitializeVelocityConstraints()
{
    InitializeVelocityConstraints(0, count);
}

void p2ContactConstraintSolver::InitializeVelocityConstraints(int32_t first, int32_t end)
{
    float velocityThreshold = GetSolverTuning().velocityThreshold;
    for (int32_t i = first; i < end; ++i)
    {
        p2ContactVelocityData& vc = velocityData[i];
        const p2ContactPositionData& pc = positionData[i];
        float mA = vc.invMassA, iA = vc.invIA;
        float mB = vc.invMassB, iB = vc.invIB;
        p2Vector2 cA = positions[vc.indexA].c;
        p2Vector2 cB = positions[vc.indexB].c;
        p2Vector2 vA = velocities[vc.indexA].v;
        float wA = velocities[vc.indexA].w;
        p2Vector2 vB = velocities[vc.indexB].v;
        float wB = velocities[vc.indexB].w;
        p2Pose poseA = PoseOf(rotations[vc.indexA], cA, positions[vc.indexA].a, pc.localCenterA);
        p2Pose poseB = PoseOf(rotations[vc.indexB], cB, positions[vc.indexB].a, pc.localCenterB);

        p2WorldContactManifold world{};
        world.Compute(contacts[vc.contactIndex]->manifold, poseA, pc.radiusA, poseB, pc.radiusB);
        vc.normal = world.normal;
        p2Vector2 tangent{vc.normal.y, -vc.normal.x};

        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            p2ContactVelocityPoint& vp = vc.points[j];
            vp.rA = world.points[j] - cA;
            vp.rB = world.points[j] - cB;
            float rnA = Cross(vp.rA, vc.normal);
            float rnB = Cross(vp.rB, vc.normal);
            float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            vp.normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;
            float rtA = Cross(vp.rA, tangent);
            float rtB = Cross(vp.rB, tangent);
            float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vp.tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;
            float vRel = Dot(vc.normal, vB + Cross(wB, vp.rB) - vA - Cross(wA, vp.rA));
            vp.velocityBias = vRel < -velocityThreshold ? -vc.restitution * vRel : 0.0f;
        }

        if (vc.pointCount == 2)
        {
            const p2ContactVelocityPoint& p1 = vc.points[0];
            const p2ContactVelocityPoint& p2 = vc.points[1];
            float rn1A = Cross(p1.rA, vc.normal), rn1B = Cross(p1.rB, vc.normal);
            float rn2A = Cross(p2.rA, vc.normal), rn2B = Cross(p2.rB, vc.normal);
            float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
            if (k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12))
            {
                vc.K = {{k11, k12}, {k12, k22}};
                float det = k11 * k22 - k12 * k12;
                if (det != 0.0f)
                    det = 1.0f / det;
                vc.normalMass = {{det * k22, -det * k12}, {-det * k12, det * k11}};
            }
            else
            {
                // The points are redundant; keep the first.
                vc.pointCount = 1;
            }
        }
    }
}

void p2ContactConstraintSolver::WarmStart()
{
    for (int32_t i = 0; i < count; ++i)
    {
        const p2ContactVelocityData& vc = velocityData[i];
        p2Vector2 vA = velocities[vc.indexA].v;
        float wA = velocities[vc.indexA].w;
        p2Vector2 vB = velocities[vc.indexB].v;
        float wB = velocities[vc.indexB].w;
        p2Vector2 tangent{vc.normal.y, -vc.normal.x};
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            const p2ContactVelocityPoint& vp = vc.points[j];
            p2Vector2 P = vp.normalImpulse * vc.normal + vp.tangentImpulse * tangent;
            wA -= vc.invIA * Cross(vp.rA, P);
            vA -= vc.invMassA * P;
            wB += vc.invIB * Cross(vp.rB, P);
            vB += vc.invMassB * P;
        }
        velocities[vc.indexA] = {vA, wA};
        velocities[vc.indexB] = {vB, wB};
    }
}

void p2ContactConstraintSolver::SolveVelocityConstraints()
{
    for (int32_t i = 0; i < count; ++i)
    {
        p2ContactVelocityData& vc = velocityData[i];
        float mA = vc.invMassA, iA = vc.invIA;
        float mB = vc.invMassB, iB = vc.invIB;
        p2Vector2 vA = velocities[vc.indexA].v;
        float wA = velocities[vc.indexA].w;
        p2Vector2 vB = velocities[vc.indexB].v;
        float wB = velocities[vc.indexB].w;
        p2Vector2 normal = vc.normal;
        p2Vector2 tangent{normal.y, -normal.x};

        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            p2ContactVelocityPoint& vp = vc.points[j];
            p2Vector2 dv = vB + Cross(wB, vp.rB) - vA - Cross(wA, vp.rA);
            float lambda = -vp.tangentMass * Dot(dv, tangent);
            float maxFriction = vc.friction * vp.normalImpulse;
            float newImpulse = std::clamp(vp.tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vp.tangentImpulse;
            vp.tangentImpulse = newImpulse;
            p2Vector2 P = lambda * tangent;
            vA -= mA * P;
            wA -= iA * Cross(vp.rA, P);
            vB += mB * P;
            wB += iB * Cross(vp.rB, P);
        }

        if (vc.pointCount == 1)
        {
            p2ContactVelocityPoint& vp = vc.points[0];
            p2Vector2 dv = vB + Cross(wB, vp.rB) - vA - Cross(wA, vp.rA);
            float vn = Dot(dv, normal);
            float lambda = -vp.normalMass * (vn - vp.velocityBias);
            float newImpulse = std::max(vp.normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vp.normalImpulse;
            vp.normalImpulse = newImpulse;
            p2Vector2 P = lambda * normal;
            vA -= mA * P;
            wA -= iA * Cross(vp.rA, P);
            vB += mB * P;
            wB += iB * Cross(vp.rB, P);
        }
        else if (vc.pointCount == 2)
        {
            p2ContactVelocityPoint& cp1 = vc.points[0];
            p2ContactVelocityPoint& cp2 = vc.points[1];
            p2Vector2 a{cp1.normalImpulse, cp2.normalImpulse};
            p2Vector2 dv1 = vB + Cross(wB, cp1.rB) - vA - Cross(wA, cp1.rA);
            p2Vector2 dv2 = vB + Cross(wB, cp2.rB) - vA - Cross(wA, cp2.rA);
            float vn1 = Dot(dv1, normal);
            float vn2 = Dot(dv2, normal);
            p2Vector2 b{vn1 - cp1.velocityBias, vn2 - cp2.velocityBias};
            b -= Multiply(vc.K, a);

            p2Vector2 x;
            bool accepted = false;
            x = -Multiply(vc.normalMass, b);
            if (x.x >= 0.0f && x.y >= 0.0f)
                accepted = true;
            if (!accepted)
            {
                x = {-cp1.normalMass * b.x, 0.0f};
                vn2 = vc.K.ex.y * x.x + b.y;
                accepted = x.x >= 0.0f && vn2 >= 0.0f;
            }
            if (!accepted)
            {
                x = {0.0f, -cp2.normalMass * b.y};
                vn1 = vc.K.ey.x * x.y + b.x;
                accepted = x.y >= 0.0f && vn1 >= 0.0f;
            }
            if (!accepted)
            {
                x = {0.0f, 0.0f};
                accepted = b.x >= 0.0f && b.y >= 0.0f;
            }
            if (accepted)
            {
                p2Vector2 d = x - a;
                p2Vector2 P1 = d.x * normal;
                p2Vector2 P2 = d.y * normal;
                vA -= mA * (P1 + P2);
                wA -= iA * (Cross(cp1.rA, P1) + Cross(cp2.rA, P2));
                vB += mB * (P1 + P2);
                wB += iB * (Cross(cp1.rB, P1) + Cross(cp2.rB, P2));
                cp1.normalImpulse = x.x;
                cp2.normalImpulse = x.y;
            }
        }
        velocities[vc.indexA] = {vA, wA};
        velocities[vc.indexB] = {vB, wB};
    }
}

void p2ContactConstraintSolver::StoreConstraintImpulses()
{
    StoreConstraintImpulses(0, count);
}

void p2ContactConstraintSolver::StoreConstraintImpulses(int32_t first, int32_t end)
{
    for (int32_t i = first; i < end; ++i)
    {
        const p2ContactVelocityData& vc = velocityData[i];
        p2ContactManifold& manifold = contacts[vc.contactIndex]->manifold;
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            manifold.points[j].normalImpulse = vc.points[j].normalImpulse;
            manifold.points[j].tangentImpulse = vc.points[j].tangentImpulse;
        }
    }
}

bool p2ContactConstraintSolver::SolvePositionConstraints()
{
    return SolvePositions(*this, GetSolverTuning().baumgarte, -1, -1, false) >= -0.015f;
}

bool p2ContactConstraintSolver::SolveTimeOfImpactPositionConstraints(int32_t toiIndexA, int32_t toiIndexB)
{
    return SolvePositions(*this, GetSolverTuning().timeOfImpactBaumgarte, toiIndexA, toiIndexB, true) >= -0.0075f;
}
