#include "engine/physics2d/solver/ContactSolver.h"
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverLanes.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
const float kMaxConditionNumber = 1000.0f;

// Both bodies of a contact in one register each: linear velocities as (vA.x, vA.y, vB.x, vB.y),
// angular ones as (wA, wA, wB, wB), arms as (rA.x, rA.y, rB.x, rB.y). Every lane does the scalar
// solver's own operation on its own value, so the results keep every bit.
p2Float4 Spread(p2Vector2 v)
{
    return p2Float4{v.x, v.y, v.x, v.y};
}

p2Float4 Arms(const p2ContactVelocityPoint& point)
{
    static_assert(offsetof(p2ContactVelocityPoint, rB) == offsetof(p2ContactVelocityPoint, rA) + sizeof(p2Vector2));
    p2Float4 arms;
    std::memcpy(&arms, &point.rA, sizeof(arms));
    return arms;
}

p2Float4 SwapPairs(p2Float4 v)
{
    return __builtin_shufflevector(v, v, 1, 0, 3, 2);
}

// a.x * b.x + a.y * b.y of lanes 0 and 1.
float LowDot(p2Float4 a, p2Float4 b)
{
    p2Float4 product = a * b;
    return product[0] + product[1];
}

struct PairVelocity
{
    p2Float4 v, w;
    p2Float4 masses, inertias; // (-mA, -mA, mB, mB): a body's change is added, negated for A

    PairVelocity(const p2BodyVelocity* velocities, const p2ContactVelocityData& vc)
    {
        p2Float4 a = Load(velocities[vc.indexA]);
        p2Float4 b = Load(velocities[vc.indexB]);
        v = __builtin_shufflevector(a, b, 0, 1, 4, 5);
        w = __builtin_shufflevector(a, b, 2, 2, 6, 6);
        static_assert(offsetof(p2ContactVelocityData, invIB) == offsetof(p2ContactVelocityData, invMassA) + 12);
        p2Float4 m;
        std::memcpy(&m, &vc.invMassA, sizeof(m));
        p2Float4 signs{-1.0f, -1.0f, 1.0f, 1.0f};
        masses = __builtin_shufflevector(m, m, 0, 0, 1, 1) * signs;
        inertias = __builtin_shufflevector(m, m, 2, 2, 3, 3) * signs;
    }

    void Store(p2BodyVelocity* velocities, const p2ContactVelocityData& vc) const
    {
        Save(velocities[vc.indexA], __builtin_shufflevector(v, w, 0, 1, 4, 4));
        Save(velocities[vc.indexB], __builtin_shufflevector(v, w, 2, 3, 6, 6));
    }

    static p2Float4 Load(const p2BodyVelocity& velocity)
    {
        static_assert(sizeof(p2BodyVelocity) == sizeof(p2Float4));
        p2Float4 lanes;
        std::memcpy(&lanes, &velocity, sizeof(lanes));
        return lanes;
    }

    // Lane 3 lands in the record's padding.
    static void Save(p2BodyVelocity& velocity, p2Float4 lanes) { std::memcpy(&velocity, &lanes, sizeof(lanes)); }

    // vB + Cross(wB, rB) - vA - Cross(wA, rA) in lanes 0 and 1.
    p2Float4 Relative(p2Float4 arms) const
    {
        p2Float4 turn = w * p2Float4{-1.0f, 1.0f, -1.0f, 1.0f} * SwapPairs(arms);
        p2Float4 atB = v + turn;
        return (__builtin_shufflevector(atB, atB, 2, 3, 2, 3) - v) - turn;
    }

    // Cross(rA, P) in lanes 0 and 1, Cross(rB, P) in lanes 2 and 3.
    static p2Float4 Moments(p2Float4 arms, p2Float4 impulse)
    {
        p2Float4 q = arms * SwapPairs(impulse);
        p2Float4 cross = q - SwapPairs(q);
        return __builtin_shufflevector(cross, cross, 0, 0, 2, 2);
    }

    // vA -= mA P, wA -= iA Cross(rA, P), vB += mB P, wB += iB Cross(rB, P); impulse = (P, P).
    void Apply(p2Float4 arms, p2Float4 impulse)
    {
        v = v + masses * impulse;
        w = w + inertias * Moments(arms, impulse);
    }

    // Two points' impulses at once: the sums are taken before they are applied.
    void ApplyTwo(p2Float4 arms1, p2Float4 impulse1, p2Float4 arms2, p2Float4 impulse2)
    {
        v = v + masses * (impulse1 + impulse2);
        w = w + inertias * (Moments(arms1, impulse1) + Moments(arms2, impulse2));
    }
};

// Read only: the velocity set-up runs in jobs over ranges of contacts that share bodies.
p2Pose PoseOf(const p2BodyRotation& rotation, p2Vector2 c, float a, p2Vector2 localCenter)
{
    p2Pose pose;
    pose.q = rotation.angleBits == std::bit_cast<uint32_t>(a) ? rotation.q : p2Rotation::FromAngle(a);
    pose.p = c - Rotate(pose.q, localCenter);
    return pose;
}

// The position passes run on one thread and bring the body's rotation up to date.
const p2Rotation& UpdatedRotation(p2BodyRotation& rotation, float a)
{
    if (rotation.angleBits != std::bit_cast<uint32_t>(a))
        rotation = p2BodyRotation::Of(a);
    return rotation.q;
}

// A's rotation applied to lanes 0 and 1, B's to lanes 2 and 3.
struct PairRotation
{
    p2Float4 cosines, sines; // (cA, cA, cB, cB), (-sA, sA, -sB, sB)

    PairRotation(const p2Rotation& a, const p2Rotation& b)
        : cosines{a.c, a.c, b.c, b.c}, sines{-a.s, a.s, -b.s, b.s}
    {
    }

    p2Float4 Rotate(p2Float4 v) const { return cosines * v + sines * SwapPairs(v); }
};

p2Float4 Pair(p2Vector2 a, p2Vector2 b)
{
    return p2Float4{a.x, a.y, b.x, b.y};
}

p2Vector2 Low(p2Float4 v)
{
    return {v[0], v[1]};
}

p2Vector2 High(p2Float4 v)
{
    return {v[2], v[3]};
}

// The point, normal and separation of one manifold point at the bodies' current poses; origins
// holds both poses' positions, as (pA, pB).
struct PositionManifold
{
    p2Vector2 normal;
    p2Vector2 point;
    float separation;

    PositionManifold(const p2ContactPositionData& pc, const p2Rotation& qA, const p2Rotation& qB, const PairRotation& q,
                     p2Float4 origins, int32_t index)
    {
        switch (pc.kind)
        {
        case p2ContactManifold::Circles:
        {
            p2Float4 points = q.Rotate(Pair(pc.localPoint, pc.localPoints[0])) + origins;
            p2Vector2 pointA = Low(points);
            p2Vector2 pointB = High(points);
            normal = Normalized(pointB - pointA);
            point = 0.5f * (pointA + pointB);
            separation = Dot(pointB - pointA, normal) - pc.radiusA - pc.radiusB;
            break;
        }
        case p2ContactManifold::FaceA:
        {
            normal = Rotate(qA, pc.localNormal);
            p2Float4 planeClip = q.Rotate(Pair(pc.localPoint, pc.localPoints[index])) + origins;
            p2Float4 offset = __builtin_shufflevector(planeClip, planeClip, 2, 3, 2, 3) - planeClip;
            separation = LowDot(offset, Spread(normal)) - pc.radiusA - pc.radiusB;
            point = High(planeClip);
            break;
        }
        default:
        {
            normal = Rotate(qB, pc.localNormal);
            p2Float4 clipPlane = q.Rotate(Pair(pc.localPoints[index], pc.localPoint)) + origins;
            p2Float4 offset = clipPlane - __builtin_shufflevector(clipPlane, clipPlane, 2, 3, 2, 3);
            separation = LowDot(offset, Spread(normal)) - pc.radiusA - pc.radiusB;
            point = Low(clipPlane);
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
    const p2Float4 signs{-1.0f, -1.0f, 1.0f, 1.0f};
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
        p2Float4 masses = p2Float4{mA, mA, mB, mB} * signs;
        p2Float4 localCenters = Pair(pc.localCenterA, pc.localCenterB);
        p2Float4 centers = Pair(solver.positions[indexA].c, solver.positions[indexB].c);
        float aA = solver.positions[indexA].a;
        float aB = solver.positions[indexB].a;

        for (int32_t j = 0; j < pc.pointCount; ++j)
        {
            const p2Rotation& qA = UpdatedRotation(solver.rotations[indexA], aA);
            const p2Rotation& qB = UpdatedRotation(solver.rotations[indexB], aB);
            PairRotation q(qA, qB);
            PositionManifold pm(pc, qA, qB, q, centers - q.Rotate(localCenters), j);
            p2Float4 arms = Spread(pm.point) - centers;
            minSeparation = std::min(minSeparation, pm.separation);
            float C = std::clamp(baumgarte * (pm.separation + p2LinearSlop), -maxCorrection, 0.0f);
            p2Float4 normal = Spread(pm.normal);
            p2Float4 armNormals = arms * SwapPairs(normal);
            float rnA = armNormals[0] - armNormals[1];
            float rnB = armNormals[2] - armNormals[3];
            float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            float impulse = K > 0.0f ? -C / K : 0.0f;
            p2Float4 P = impulse * normal;
            centers = centers + masses * P;
            p2Float4 moments = PairVelocity::Moments(arms, P);
            aA -= iA * moments[0];
            aB += iB * moments[2];
        }
        solver.positions[indexA] = {Low(centers), aA};
        solver.positions[indexB] = {High(centers), aB};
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
                                                     p2BodyRotation* bodyRotations)
    : step(stepInfo), positions(bodyPositions), velocities(bodyVelocities), scratch(nullptr),
      positionData(positionRecords), velocityData(velocityRecords), contacts(islandContacts), count(contactCount),
      rotations(bodyRotations), rotationCount(0)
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

        p2ContactVelocityData& vc = velocityData[i];
        vc.friction = contact.friction;
        vc.restitution = contact.restitution;
        vc.indexA = contact.islandIndexA;
        vc.indexB = contact.islandIndexB;
        vc.invMassA = bodyA.inverseMass;
        vc.invMassB = bodyB.inverseMass;
        vc.invIA = bodyA.inverseInertia;
        vc.invIB = bodyB.inverseInertia;
        vc.contactIndex = i;
        vc.pointCount = m.pointCount;
        vc.K = {};
        vc.normalMass = {};

        p2ContactPositionData& pc = positionData[i];
        pc.indexA = contact.islandIndexA;
        pc.indexB = contact.islandIndexB;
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
        PairVelocity pair(velocities, vc);
        p2Float4 normal = Spread(vc.normal);
        p2Float4 tangent = Spread({vc.normal.y, -vc.normal.x});
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            const p2ContactVelocityPoint& vp = vc.points[j];
            pair.Apply(Arms(vp), vp.normalImpulse * normal + vp.tangentImpulse * tangent);
        }
        pair.Store(velocities, vc);
    }
}

void p2ContactConstraintSolver::SolveVelocityConstraints()
{
    for (int32_t i = 0; i < count; ++i)
    {
        p2ContactVelocityData& vc = velocityData[i];
        PairVelocity pair(velocities, vc);
        p2Float4 normal = Spread(vc.normal);
        p2Float4 tangent = Spread({vc.normal.y, -vc.normal.x});

        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            p2ContactVelocityPoint& vp = vc.points[j];
            p2Float4 arms = Arms(vp);
            float lambda = -vp.tangentMass * LowDot(pair.Relative(arms), tangent);
            float maxFriction = vc.friction * vp.normalImpulse;
            float newImpulse = std::clamp(vp.tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vp.tangentImpulse;
            vp.tangentImpulse = newImpulse;
            pair.Apply(arms, lambda * tangent);
        }

        if (vc.pointCount == 1)
        {
            p2ContactVelocityPoint& vp = vc.points[0];
            p2Float4 arms = Arms(vp);
            float vn = LowDot(pair.Relative(arms), normal);
            float lambda = -vp.normalMass * (vn - vp.velocityBias);
            float newImpulse = std::max(vp.normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vp.normalImpulse;
            vp.normalImpulse = newImpulse;
            pair.Apply(arms, lambda * normal);
        }
        else if (vc.pointCount == 2)
        {
            p2ContactVelocityPoint& cp1 = vc.points[0];
            p2ContactVelocityPoint& cp2 = vc.points[1];
            p2Float4 arms1 = Arms(cp1);
            p2Float4 arms2 = Arms(cp2);
            p2Vector2 a{cp1.normalImpulse, cp2.normalImpulse};
            float vn1 = LowDot(pair.Relative(arms1), normal);
            float vn2 = LowDot(pair.Relative(arms2), normal);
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
                pair.ApplyTwo(arms1, d.x * normal, arms2, d.y * normal);
                cp1.normalImpulse = x.x;
                cp2.normalImpulse = x.y;
            }
        }
        pair.Store(velocities, vc);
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
