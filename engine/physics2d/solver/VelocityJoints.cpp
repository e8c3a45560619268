// Friction, motor and mouse joints: velocity-only constraints limited by a maximum force.
#include <algorithm>
#include <cmath>
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/RigidBody.h"

namespace
{
p2Matrix22 InverseOf(const p2Matrix22& K)
{
    float a = K.ex.x, b = K.ey.x, c = K.ex.y, d = K.ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;
    return {{det * d, -det * c}, {-det * b, det * a}};
}

p2Matrix22 PointBlock(float mA, float mB, float iA, float iB, p2Vector2 rA, p2Vector2 rB)
{
    p2Matrix22 K;
    K.ex = {mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y, -iA * rA.x * rA.y - iB * rB.x * rB.y};
    K.ey = {K.ex.y, mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x};
    return K;
}

// Keeps an accumulated impulse within a length.
void ClampLength(p2Vector2& impulse, float maxLength)
{
    if (Dot(impulse, impulse) > maxLength * maxLength)
    {
        impulse.Normalize();
        impulse *= maxLength;
    }
}

struct PairVelocities
{
    p2Vector2 vA;
    float wA;
    p2Vector2 vB;
    float wB;
};

PairVelocities ReadVelocities(const p2ConstraintContext& context, int32_t indexA, int32_t indexB)
{
    return {context.velocities[indexA].v, context.velocities[indexA].w, context.velocities[indexB].v,
            context.velocities[indexB].w};
}

void WriteVelocities(const p2ConstraintContext& context, int32_t indexA, int32_t indexB, const PairVelocities& v)
{
    context.velocities[indexA] = {v.vA, v.wA};
    context.velocities[indexB] = {v.vB, v.wB};
}
}

p2FrictionJoint::p2FrictionJoint(const p2FrictionJointSpec& record)
    : p2Joint(record), localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB), linearImpulse{0.0f, 0.0f},
      angularImpulse(0.0f), maxForce(record.maxForce), maxTorque(record.maxTorque), rA{}, rB{}, cache{}, linearMass{},
      angularMass(0.0f)
{
}

p2Vector2 p2FrictionJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2FrictionJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2FrictionJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    rA = Rotate(p2Rotation::FromAngle(context.positions[indexA].a), localAnchorA - cache.localCenterA);
    rB = Rotate(p2Rotation::FromAngle(context.positions[indexB].a), localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    linearMass = InverseOf(PointBlock(mA, mB, iA, iB, rA, rB));
    angularMass = iA + iB;
    if (angularMass > 0.0f)
        angularMass = 1.0f / angularMass;

    PairVelocities v = ReadVelocities(context, indexA, indexB);
    if (context.step.warmStarting)
    {
        linearImpulse *= context.step.dtRatio;
        angularImpulse *= context.step.dtRatio;
        p2Vector2 P = linearImpulse;
        v.vA -= mA * P;
        v.wA -= iA * (Cross(rA, P) + angularImpulse);
        v.vB += mB * P;
        v.wB += iB * (Cross(rB, P) + angularImpulse);
    }
    else
    {
        linearImpulse = {0.0f, 0.0f};
        angularImpulse = 0.0f;
    }
    WriteVelocities(context, indexA, indexB, v);
}

void p2FrictionJoint::SolveVelocity(const p2ConstraintContext& context)
{
    PairVelocities v = ReadVelocities(context, indexA, indexB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float h = context.step.dt;
    {
        float lambda = -angularMass * (v.wB - v.wA);
        float old = angularImpulse;
        float maxImpulse = h * maxTorque;
        angularImpulse = std::clamp(angularImpulse + lambda, -maxImpulse, maxImpulse);
        lambda = angularImpulse - old;
        v.wA -= iA * lambda;
        v.wB += iB * lambda;
    }
    {
        p2Vector2 Cdot = v.vB + Cross(v.wB, rB) - v.vA - Cross(v.wA, rA);
        p2Vector2 lambda = -Multiply(linearMass, Cdot);
        p2Vector2 old = linearImpulse;
        linearImpulse += lambda;
        ClampLength(linearImpulse, h * maxForce);
        lambda = linearImpulse - old;
        v.vA -= mA * lambda;
        v.wA -= iA * Cross(rA, lambda);
        v.vB += mB * lambda;
        v.wB += iB * Cross(rB, lambda);
    }
    WriteVelocities(context, indexA, indexB, v);
}

p2MotorJoint::p2MotorJoint(const p2MotorJointSpec& record)
    : p2Joint(record), linearOffset(record.linearOffset), angularOffset(record.angularOffset), linearImpulse{0.0f, 0.0f},
      angularImpulse(0.0f), maxForce(record.maxForce), maxTorque(record.maxTorque), correctionFactor(record.correctionFactor),
      rA{}, rB{}, cache{}, linearError{}, angularError(0.0f), linearMass{}, angularMass(0.0f)
{
}

p2Vector2 p2MotorJoint::AnchorA() const
{
    return bodyA->transform.p;
}

p2Vector2 p2MotorJoint::AnchorB() const
{
    return bodyB->transform.p;
}

void p2MotorJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    p2Vector2 cA = context.positions[indexA].c;
    float aA = context.positions[indexA].a;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    rA = Rotate(qA, -cache.localCenterA);
    rB = Rotate(qB, -cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    linearMass = InverseOf(PointBlock(mA, mB, iA, iB, rA, rB));
    angularMass = iA + iB;
    if (angularMass > 0.0f)
        angularMass = 1.0f / angularMass;
    linearError = cB + rB - cA - rA - Rotate(qA, linearOffset);
    angularError = aB - aA - angularOffset;

    PairVelocities v = ReadVelocities(context, indexA, indexB);
    if (context.step.warmStarting)
    {
        linearImpulse *= context.step.dtRatio;
        angularImpulse *= context.step.dtRatio;
        p2Vector2 P = linearImpulse;
        v.vA -= mA * P;
        v.wA -= iA * (Cross(rA, P) + angularImpulse);
        v.vB += mB * P;
        v.wB += iB * (Cross(rB, P) + angularImpulse);
    }
    else
    {
        linearImpulse = {0.0f, 0.0f};
        angularImpulse = 0.0f;
    }
    WriteVelocities(context, indexA, indexB, v);
}

void p2MotorJoint::SolveVelocity(const p2ConstraintContext& context)
{
    PairVelocities v = ReadVelocities(context, indexA, indexB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float h = context.step.dt;
    float inverseH = context.step.inverseDt;
    {
        float Cdot = v.wB - v.wA + inverseH * correctionFactor * angularError;
        float lambda = -angularMass * Cdot;
        float old = angularImpulse;
        float maxImpulse = h * maxTorque;
        angularImpulse = std::clamp(angularImpulse + lambda, -maxImpulse, maxImpulse);
        lambda = angularImpulse - old;
        v.wA -= iA * lambda;
        v.wB += iB * lambda;
    }
    {
        p2Vector2 Cdot = v.vB + Cross(v.wB, rB) - v.vA - Cross(v.wA, rA) + (inverseH * correctionFactor) * linearError;
        p2Vector2 lambda = -Multiply(linearMass, Cdot);
        p2Vector2 old = linearImpulse;
        linearImpulse += lambda;
        ClampLength(linearImpulse, h * maxForce);
        lambda = linearImpulse - old;
        v.vA -= mA * lambda;
        v.wA -= iA * Cross(rA, lambda);
        v.vB += mB * lambda;
        v.wB += iB * Cross(rB, lambda);
    }
    WriteVelocities(context, indexA, indexB, v);
}

p2MouseJoint::p2MouseJoint(const p2MouseJointSpec& record)
    : p2Joint(record), localAnchorB(record.localAnchorB), targetA(record.target), frequencyHz(record.frequencyHz),
      dampingRatio(record.dampingRatio), beta(0.0f), impulse{0.0f, 0.0f}, maxForce(record.maxForce), gamma(0.0f), rB{},
      localCenterB{}, invMassB(0.0f), invIB(0.0f), mass{}, C{}
{
}

p2Vector2 p2MouseJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2MouseJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    localCenterB = bodyB->sweep.localCenter;
    invMassB = bodyB->inverseMass;
    invIB = bodyB->inverseInertia;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float h = context.step.dt;

    // A frequency of 0 is a very soft spring, never a rigid constraint.
    float m = bodyB->mass;
    float omega = p2TwoPi * std::max(frequencyHz, 0.0001f);
    float d = 2.0f * m * dampingRatio * omega;
    float k = m * omega * omega;
    if (d + h * k <= p2Epsilon)
        k = p2Epsilon;
    gamma = h * (d + h * k);
    if (gamma != 0.0f)
        gamma = 1.0f / gamma;
    beta = h * k * gamma;

    rB = Rotate(p2Rotation::FromAngle(aB), localAnchorB - localCenterB);
    p2Matrix22 K;
    K.ex = {invMassB + invIB * rB.y * rB.y + gamma, -invIB * rB.x * rB.y};
    K.ey = {K.ex.y, invMassB + invIB * rB.x * rB.x + gamma};
    mass = InverseOf(K);
    C = beta * (cB + rB - targetA);
    wB *= 0.98f;

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        vB += invMassB * impulse;
        wB += invIB * Cross(rB, impulse);
    }
    else
    {
        impulse = {0.0f, 0.0f};
    }
    context.velocities[indexB] = {vB, wB};
}

void p2MouseJoint::SolveVelocity(const p2ConstraintContext& context)
{
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float h = context.step.dt;
    p2Vector2 Cdot = vB + Cross(wB, rB);
    p2Vector2 lambda = Multiply(mass, -(Cdot + C + gamma * impulse));
    p2Vector2 old = impulse;
    impulse += lambda;
    float maxImpulse = h * maxForce;
    if (Dot(impulse, impulse) > maxImpulse * maxImpulse)
        impulse *= maxImpulse / impulse.Length();
    lambda = impulse - old;
    vB += invMassB * lambda;
    wB += invIB * Cross(rB, lambda);
    context.velocities[indexB] = {vB, wB};
}
