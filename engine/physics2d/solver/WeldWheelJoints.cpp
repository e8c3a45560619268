// Weld and wheel joints.
#include <algorithm>
#include <cmath>
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/RigidBody.h"

namespace
{
p2Matrix33 PointAngleBlock(float mA, float mB, float iA, float iB, p2Vector2 rA, p2Vector2 rB)
{
    p2Matrix33 K;
    K.ex = {mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB, -rA.y * rA.x * iA - rB.y * rB.x * iB, -rA.y * iA - rB.y * iB};
    K.ey = {K.ex.y, mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB, rA.x * iA + rB.x * iB};
    K.ez = {K.ex.z, K.ey.z, iA + iB};
    return K;
}
}

p2WeldJoint::p2WeldJoint(const p2WeldJointSpec& record)
    : p2Joint(record), frequencyHz(record.frequencyHz), dampingRatio(record.dampingRatio), bias(0.0f),
      localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB), referenceAngle(record.referenceAngle),
      gamma(0.0f), impulse{0.0f, 0.0f, 0.0f}, rA{}, rB{}, cache{}, mass{}
{
}

p2Vector2 p2WeldJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2WeldJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2WeldJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    float aA = context.positions[indexA].a;
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    float aB = context.positions[indexB].a;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    rA = Rotate(p2Rotation::FromAngle(aA), localAnchorA - cache.localCenterA);
    rB = Rotate(p2Rotation::FromAngle(aB), localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    p2Matrix33 K = PointAngleBlock(mA, mB, iA, iB, rA, rB);
    if (frequencyHz > 0.0f)
    {
        mass = K.InvertUpper();
        float invM = iA + iB;
        float m = invM > 0.0f ? 1.0f / invM : 0.0f;
        p2SoftConstraint soft =
            p2ComputeSoftConstraint(m, frequencyHz, dampingRatio, context.step.dt, aB - aA - referenceAngle);
        gamma = soft.gamma;
        bias = soft.bias;
        invM += gamma;
        mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
    }
    else
    {
        gamma = 0.0f;
        bias = 0.0f;
        mass = K.ez.z == 0.0f ? K.InvertUpper() : K.InvertSymmetric();
    }

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        p2Vector2 P{impulse.x, impulse.y};
        vA -= mA * P;
        wA -= iA * (Cross(rA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (Cross(rB, P) + impulse.z);
    }
    else
    {
        impulse = {0.0f, 0.0f, 0.0f};
    }
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

void p2WeldJoint::SolveVelocity(const p2ConstraintContext& context)
{
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    if (frequencyHz > 0.0f)
    {
        float Cdot2 = wB - wA;
        float lambda2 = -mass.ez.z * (Cdot2 + bias + gamma * impulse.z);
        impulse.z += lambda2;
        wA -= iA * lambda2;
        wB += iB * lambda2;

        p2Vector2 Cdot1 = vB + Cross(wB, rB) - vA - Cross(wA, rA);
        p2Vector2 lambda1 = -MultiplyUpper(mass, Cdot1);
        impulse.x += lambda1.x;
        impulse.y += lambda1.y;
        vA -= mA * lambda1;
        wA -= iA * Cross(rA, lambda1);
        vB += mB * lambda1;
        wB += iB * Cross(rB, lambda1);
    }
    else
    {
        p2Vector2 Cdot1 = vB + Cross(wB, rB) - vA - Cross(wA, rA);
        p2Vector3 lambda = -Multiply(mass, p2Vector3{Cdot1.x, Cdot1.y, wB - wA});
        impulse += lambda;
        p2Vector2 P{lambda.x, lambda.y};
        vA -= mA * P;
        wA -= iA * (Cross(rA, P) + lambda.z);
        vB += mB * P;
        wB += iB * (Cross(rB, P) + lambda.z);
    }
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

bool p2WeldJoint::SolvePosition(const p2ConstraintContext& context)
{
    p2Vector2 cA = context.positions[indexA].c;
    float aA = context.positions[indexA].a;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    p2Vector2 armA = Rotate(p2Rotation::FromAngle(aA), localAnchorA - cache.localCenterA);
    p2Vector2 armB = Rotate(p2Rotation::FromAngle(aB), localAnchorB - cache.localCenterB);
    p2Matrix33 K = PointAngleBlock(mA, mB, iA, iB, armA, armB);

    p2Vector2 C1 = cB + armB - cA - armA;
    float positionError = C1.Length();
    float angularError = 0.0f;
    if (frequencyHz > 0.0f)
    {
        p2Vector2 P = -K.SolveUpperFor(C1);
        cA -= mA * P;
        aA -= iA * Cross(armA, P);
        cB += mB * P;
        aB += iB * Cross(armB, P);
    }
    else
    {
        float C2 = aB - aA - referenceAngle;
        angularError = std::fabs(C2);
        p2Vector3 lambda;
        if (K.ez.z > 0.0f)
        {
            lambda = -K.SolveFor({C1.x, C1.y, C2});
        }
        else
        {
            p2Vector2 l = -K.SolveUpperFor(C1);
            lambda = {l.x, l.y, 0.0f};
        }
        p2Vector2 P{lambda.x, lambda.y};
        cA -= mA * P;
        aA -= iA * (Cross(armA, P) + lambda.z);
        cB += mB * P;
        aB += iB * (Cross(armB, P) + lambda.z);
    }
    context.positions[indexA] = {cA, aA};
    context.positions[indexB] = {cB, aB};
    return positionError <= p2LinearSlop && angularError <= p2AngularSlop;
}

void p2WheelJointSpec::FromWorldAnchor(p2WheelJointSpec& record, p2RigidBody* a, p2RigidBody* b, p2Vector2 anchor,
                                       p2Vector2 axis)
{
    record.bodyA = a;
    record.bodyB = b;
    record.localAnchorA = InvApply(a->transform, anchor);
    record.localAnchorB = InvApply(b->transform, anchor);
    record.localAxisA = InvRotate(a->transform.q, axis);
}

p2WheelJoint::p2WheelJoint(const p2WheelJointSpec& record)
    : p2Joint(record), frequencyHz(record.frequencyHz), dampingRatio(record.dampingRatio), localAnchorA(record.localAnchorA),
      localAnchorB(record.localAnchorB), localXAxisA(record.localAxisA), impulse(0.0f), motorImpulse(0.0f),
      springImpulse(0.0f), maxMotorTorque(record.maxMotorTorque), motorSpeed(record.motorSpeed),
      enableMotor(record.enableMotor), cache{}, ax{0.0f, 0.0f}, ay{0.0f, 0.0f}, sAx(0.0f), sBx(0.0f), sAy(0.0f),
      sBy(0.0f), mass(0.0f), motorMass(0.0f), springMass(0.0f), bias(0.0f), gamma(0.0f)
{
    // The axis stays as given, unnormalised: the spring measures along it.
    localYAxisA = Cross(1.0f, localXAxisA);
}

p2Vector2 p2WheelJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2WheelJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

void p2WheelJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    p2Vector2 cA = context.positions[indexA].c;
    float aA = context.positions[indexA].a;
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    p2Vector2 rA = Rotate(qA, localAnchorA - cache.localCenterA);
    p2Vector2 rB = Rotate(qB, localAnchorB - cache.localCenterB);
    p2Vector2 d = cB + rB - cA - rA;
    float h = context.step.dt;

    ay = Rotate(qA, localYAxisA);
    sAy = Cross(d + rA, ay);
    sBy = Cross(rB, ay);
    mass = mA + mB + iA * sAy * sAy + iB * sBy * sBy;
    if (mass > 0.0f)
        mass = 1.0f / mass;

    springMass = 0.0f;
    bias = 0.0f;
    gamma = 0.0f;
    if (frequencyHz > 0.0f)
    {
        ax = Rotate(qA, localXAxisA);
        sAx = Cross(d + rA, ax);
        sBx = Cross(rB, ax);
        float invMass = mA + mB + iA * sAx * sAx + iB * sBx * sBx;
        if (invMass > 0.0f)
        {
            springMass = 1.0f / invMass;
            float C = Dot(d, ax);
            float omega = p2TwoPi * frequencyHz;
            float dd = 2.0f * springMass * dampingRatio * omega;
            float k = springMass * omega * omega;
            gamma = h * (dd + h * k);
            if (gamma > 0.0f)
                gamma = 1.0f / gamma;
            bias = C * h * k * gamma;
            springMass = invMass + gamma;
            if (springMass > 0.0f)
                springMass = 1.0f / springMass;
        }
    }
    else
    {
        springImpulse = 0.0f;
    }

    if (enableMotor)
    {
        motorMass = iA + iB;
        if (motorMass > 0.0f)
            motorMass = 1.0f / motorMass;
    }
    else
    {
        motorMass = 0.0f;
        motorImpulse = 0.0f;
    }

    if (context.step.warmStarting && (frequencyHz > 0.0f || enableMotor))
    {
        impulse *= context.step.dtRatio;
        springImpulse *= context.step.dtRatio;
        motorImpulse *= context.step.dtRatio;
        p2Vector2 P = impulse * ay + springImpulse * ax;
        float LA = impulse * sAy + springImpulse * sAx + motorImpulse;
        float LB = impulse * sBy + springImpulse * sBx + motorImpulse;
        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        impulse = 0.0f;
        springImpulse = 0.0f;
        motorImpulse = 0.0f;
    }
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

void p2WheelJoint::SolveVelocity(const p2ConstraintContext& context)
{
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float h = context.step.dt;

    if (frequencyHz > 0.0f)
    {
        float Cdot = Dot(ax, vB - vA) + sBx * wB - sAx * wA;
        float lambda = -springMass * (Cdot + bias + gamma * springImpulse);
        springImpulse += lambda;
        p2Vector2 P = lambda * ax;
        vA -= mA * P;
        wA -= iA * lambda * sAx;
        vB += mB * P;
        wB += iB * lambda * sBx;
    }
    if (enableMotor)
    {
        float Cdot = wB - wA - motorSpeed;
        float maxImpulse = h * maxMotorTorque;
        float old = motorImpulse;
        motorImpulse = std::clamp(motorImpulse - motorMass * Cdot, -maxImpulse, maxImpulse);
        float change = motorImpulse - old;
        wA -= iA * change;
        wB += iB * change;
    }
    float Cdot = Dot(ay, vB - vA) + sBy * wB - sAy * wA;
    float lambda = -mass * Cdot;
    impulse += lambda;
    p2Vector2 P = lambda * ay;
    vA -= mA * P;
    wA -= iA * lambda * sAy;
    vB += mB * P;
    wB += iB * lambda * sBy;
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

bool p2WheelJoint::SolvePosition(const p2ConstraintContext& context)
{
    p2Vector2 cA = context.positions[indexA].c;
    float aA = context.positions[indexA].a;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    p2Vector2 rA = Rotate(qA, localAnchorA - cache.localCenterA);
    p2Vector2 rB = Rotate(qB, localAnchorB - cache.localCenterB);
    p2Vector2 d = cB + rB - cA - rA;
    p2Vector2 axisY = Rotate(qA, localYAxisA);
    float currentSAy = Cross(d + rA, axisY);
    float currentSBy = Cross(rB, axisY);
    float C = Dot(d, axisY);
    // The effective mass keeps the arms of the velocity phase.
    float k = mA + mB + iA * sAy * sAy + iB * sBy * sBy;
    float lambda = k != 0.0f ? -C / k : 0.0f;
    p2Vector2 P = lambda * axisY;
    cA -= mA * P;
    aA -= iA * lambda * currentSAy;
    cB += mB * P;
    aB += iB * lambda * currentSBy;
    context.positions[indexA] = {cA, aA};
    context.positions[indexB] = {cB, aB};
    return std::fabs(C) <= p2LinearSlop;
}
