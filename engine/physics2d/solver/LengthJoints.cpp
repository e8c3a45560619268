// Distance, rope and pulley joints: constraints on lengths between anchor points.
#include <algorithm>
#include <cmath>
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
const float kDegenerateLength = 0.005f;
const float kDegeneratePulleyLength = 10.0f * p2LinearSlop;

struct BodyState
{
    p2Vector2 c;
    float a;
    p2Vector2 v;
    float w;
};

BodyState Read(const p2ConstraintContext& context, int32_t index)
{
    return {context.positions[index].c, context.positions[index].a, context.velocities[index].v,
            context.velocities[index].w};
}

float InverseOrZero(float value)
{
    return value != 0.0f ? 1.0f / value : 0.0f;
}
}

p2DistanceJoint::p2DistanceJoint(const p2DistanceJointSpec& record)
    : p2Joint(record), frequencyHz(record.frequencyHz), dampingRatio(record.dampingRatio), bias(0.0f),
      localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB), gamma(0.0f), impulse(0.0f),
      length(record.length), u{}, rA{}, rB{}, cache{}, mass(0.0f)
{
}

p2Vector2 p2DistanceJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2DistanceJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2DistanceJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    rA = Rotate(p2Rotation::FromAngle(A.a), localAnchorA - cache.localCenterA);
    rB = Rotate(p2Rotation::FromAngle(B.a), localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    u = B.c + rB - A.c - rA;
    float L = u.Length();
    if (L > kDegenerateLength)
        u = {u.x / L, u.y / L};
    else
        u = {0.0f, 0.0f};
    float crA = Cross(rA, u), crB = Cross(rB, u);
    float invMass = mA + iA * crA * crA + mB + iB * crB * crB;
    mass = InverseOrZero(invMass);
    if (frequencyHz > 0.0f)
    {
        p2SoftConstraint soft = p2ComputeSoftConstraint(mass, frequencyHz, dampingRatio, context.step.dt, L - length);
        gamma = soft.gamma;
        bias = soft.bias;
        invMass += gamma;
        mass = InverseOrZero(invMass);
    }
    else
    {
        gamma = 0.0f;
        bias = 0.0f;
    }

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        p2Vector2 P = impulse * u;
        A.v -= mA * P;
        A.w -= iA * Cross(rA, P);
        B.v += mB * P;
        B.w += iB * Cross(rB, P);
    }
    else
    {
        impulse = 0.0f;
    }
    context.velocities[indexA] = {A.v, A.w};
    context.velocities[indexB] = {B.v, B.w};
}

void p2DistanceJoint::SolveVelocity(const p2ConstraintContext& context)
{
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    float Cdot = Dot(u, (B.v + Cross(B.w, rB)) - (A.v + Cross(A.w, rA)));
    float lambda = -mass * (Cdot + bias + gamma * impulse);
    impulse += lambda;
    p2Vector2 P = lambda * u;
    A.v -= cache.invMassA * P;
    A.w -= cache.invIA * Cross(rA, P);
    B.v += cache.invMassB * P;
    B.w += cache.invIB * Cross(rB, P);
    context.velocities[indexA] = {A.v, A.w};
    context.velocities[indexB] = {B.v, B.w};
}

bool p2DistanceJoint::SolvePosition(const p2ConstraintContext& context)
{
    // A spring corrects through its velocity bias only.
    if (frequencyHz > 0.0f)
        return true;
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    p2Vector2 armA = Rotate(p2Rotation::FromAngle(A.a), localAnchorA - cache.localCenterA);
    p2Vector2 armB = Rotate(p2Rotation::FromAngle(B.a), localAnchorB - cache.localCenterB);
    p2Vector2 d = B.c + armB - A.c - armA;
    float L = d.Normalize();
    float maxLinear = GetSolverTuning().maxLinearCorrection;
    float C = std::clamp(L - length, -maxLinear, maxLinear);
    p2Vector2 P = (-mass * C) * d;
    A.c -= cache.invMassA * P;
    A.a -= cache.invIA * Cross(armA, P);
    B.c += cache.invMassB * P;
    B.a += cache.invIB * Cross(armB, P);
    context.positions[indexA] = {A.c, A.a};
    context.positions[indexB] = {B.c, B.a};
    return std::fabs(C) < p2LinearSlop;
}

p2RopeJoint::p2RopeJoint(const p2RopeJointSpec& record)
    : p2Joint(record), localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB), maxLength(record.maxLength),
      length(0.0f), impulse(0.0f), u{}, rA{}, rB{}, cache{}, mass(0.0f), state(kP2LimitInactive)
{
}

p2Vector2 p2RopeJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2RopeJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2RopeJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    rA = Rotate(p2Rotation::FromAngle(A.a), localAnchorA - cache.localCenterA);
    rB = Rotate(p2Rotation::FromAngle(B.a), localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    u = B.c + rB - A.c - rA;
    length = u.Length();
    state = length - maxLength > 0.0f ? kP2LimitAtUpper : kP2LimitInactive;
    if (length <= kDegenerateLength)
    {
        u = {0.0f, 0.0f};
        mass = 0.0f;
        impulse = 0.0f;
        return;
    }
    u = {u.x / length, u.y / length};
    float crA = Cross(rA, u), crB = Cross(rB, u);
    mass = InverseOrZero(mA + iA * crA * crA + mB + iB * crB * crB);

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        p2Vector2 P = impulse * u;
        A.v -= mA * P;
        A.w -= iA * Cross(rA, P);
        B.v += mB * P;
        B.w += iB * Cross(rB, P);
    }
    else
    {
        impulse = 0.0f;
    }
    context.velocities[indexA] = {A.v, A.w};
    context.velocities[indexB] = {B.v, B.w};
}

void p2RopeJoint::SolveVelocity(const p2ConstraintContext& context)
{
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    float C = length - maxLength;
    float Cdot = Dot(u, (B.v + Cross(B.w, rB)) - (A.v + Cross(A.w, rA)));
    // Slack: act only when the rope would become taut within this step.
    if (C < 0.0f)
        Cdot += context.step.inverseDt * C;
    float lambda = -mass * Cdot;
    float old = impulse;
    impulse = std::min(0.0f, impulse + lambda);
    lambda = impulse - old;
    p2Vector2 P = lambda * u;
    A.v -= cache.invMassA * P;
    A.w -= cache.invIA * Cross(rA, P);
    B.v += cache.invMassB * P;
    B.w += cache.invIB * Cross(rB, P);
    context.velocities[indexA] = {A.v, A.w};
    context.velocities[indexB] = {B.v, B.w};
}

bool p2RopeJoint::SolvePosition(const p2ConstraintContext& context)
{
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    p2Vector2 armA = Rotate(p2Rotation::FromAngle(A.a), localAnchorA - cache.localCenterA);
    p2Vector2 armB = Rotate(p2Rotation::FromAngle(B.a), localAnchorB - cache.localCenterB);
    p2Vector2 d = B.c + armB - A.c - armA;
    float current = d.Normalize();
    float C = std::clamp(current - maxLength, 0.0f, GetSolverTuning().maxLinearCorrection);
    p2Vector2 P = (-mass * C) * d;
    A.c -= cache.invMassA * P;
    A.a -= cache.invIA * Cross(armA, P);
    B.c += cache.invMassB * P;
    B.a += cache.invIB * Cross(armB, P);
    context.positions[indexA] = {A.c, A.a};
    context.positions[indexB] = {B.c, B.a};
    return current - maxLength < p2LinearSlop;
}

p2PulleyJoint::p2PulleyJoint(const p2PulleyJointSpec& record)
    : p2Joint(record), groundAnchorA(record.groundAnchorA), groundAnchorB(record.groundAnchorB), lengthA(record.lengthA),
      lengthB(record.lengthB), localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB),
      constant(record.lengthA + record.ratio * record.lengthB), ratio(record.ratio), impulse(0.0f), uA{}, uB{}, rA{}, rB{},
      cache{}, mass(0.0f)
{
}

p2Vector2 p2PulleyJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2PulleyJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2PulleyJoint::MoveOrigin(p2Vector2 newOrigin)
{
    groundAnchorA -= newOrigin;
    groundAnchorB -= newOrigin;
}

namespace
{
// Unit direction from a ground anchor, or zero for a segment too short to pull along.
float SegmentDirection(p2Vector2& u)
{
    float length = u.Length();
    if (length > kDegeneratePulleyLength)
        u = {u.x / length, u.y / length};
    else
        u = {0.0f, 0.0f};
    return length;
}
}

void p2PulleyJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    rA = Rotate(p2Rotation::FromAngle(A.a), localAnchorA - cache.localCenterA);
    rB = Rotate(p2Rotation::FromAngle(B.a), localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    uA = A.c + rA - groundAnchorA;
    uB = B.c + rB - groundAnchorB;
    SegmentDirection(uA);
    SegmentDirection(uB);
    float ruA = Cross(rA, uA), ruB = Cross(rB, uB);
    mass = mA + iA * ruA * ruA + ratio * ratio * (mB + iB * ruB * ruB);
    if (mass > 0.0f)
        mass = 1.0f / mass;

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        p2Vector2 PA = -impulse * uA;
        p2Vector2 PB = (-ratio * impulse) * uB;
        A.v += mA * PA;
        A.w += iA * Cross(rA, PA);
        B.v += mB * PB;
        B.w += iB * Cross(rB, PB);
    }
    else
    {
        impulse = 0.0f;
    }
    context.velocities[indexA] = {A.v, A.w};
    context.velocities[indexB] = {B.v, B.w};
}

void p2PulleyJoint::SolveVelocity(const p2ConstraintContext& context)
{
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    float Cdot = -Dot(uA, A.v + Cross(A.w, rA)) - ratio * Dot(uB, B.v + Cross(B.w, rB));
    float lambda = -mass * Cdot;
    impulse += lambda;
    p2Vector2 PA = -lambda * uA;
    p2Vector2 PB = (-ratio * lambda) * uB;
    A.v += cache.invMassA * PA;
    A.w += cache.invIA * Cross(rA, PA);
    B.v += cache.invMassB * PB;
    B.w += cache.invIB * Cross(rB, PB);
    context.velocities[indexA] = {A.v, A.w};
    context.velocities[indexB] = {B.v, B.w};
}

bool p2PulleyJoint::SolvePosition(const p2ConstraintContext& context)
{
    BodyState A = Read(context, indexA), B = Read(context, indexB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    p2Vector2 armA = Rotate(p2Rotation::FromAngle(A.a), localAnchorA - cache.localCenterA);
    p2Vector2 armB = Rotate(p2Rotation::FromAngle(B.a), localAnchorB - cache.localCenterB);
    p2Vector2 dirA = A.c + armA - groundAnchorA;
    p2Vector2 dirB = B.c + armB - groundAnchorB;
    float currentA = SegmentDirection(dirA);
    float currentB = SegmentDirection(dirB);
    float ruA = Cross(armA, dirA), ruB = Cross(armB, dirB);
    float positionMass = mA + iA * ruA * ruA + ratio * ratio * (mB + iB * ruB * ruB);
    if (positionMass > 0.0f)
        positionMass = 1.0f / positionMass;
    float C = constant - currentA - ratio * currentB;
    float lambda = -positionMass * C;
    p2Vector2 PA = -lambda * dirA;
    p2Vector2 PB = (-ratio * lambda) * dirB;
    A.c += mA * PA;
    A.a += iA * Cross(armA, PA);
    B.c += mB * PB;
    B.a += iB * Cross(armB, PB);
    context.positions[indexA] = {A.c, A.a};
    context.positions[indexB] = {B.c, B.a};
    return std::fabs(C) < p2LinearSlop;
}
