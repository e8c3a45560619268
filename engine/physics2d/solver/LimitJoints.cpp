// Revolute and prismatic joints: a point or line constraint with an optional limit and motor.
#include <algorithm>
#include <cmath>
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
const float kEqualAngles = 2.0f * p2AngularSlop;
const float kEqualTranslations = 2.0f * p2LinearSlop;

// Sets the limit state, zeroing the limit impulse whenever the state changes to a side.
void UpdateLimitState(int32_t& state, float& limitImpulse, float value, float lower, float upper, float equalWithin)
{
    if (std::fabs(upper - lower) < equalWithin)
    {
        state = kP2LimitEqual;
    }
    else if (value <= lower)
    {
        if (state != kP2LimitAtLower)
            limitImpulse = 0.0f;
        state = kP2LimitAtLower;
    }
    else if (value >= upper)
    {
        if (state != kP2LimitAtUpper)
            limitImpulse = 0.0f;
        state = kP2LimitAtUpper;
    }
    else
    {
        state = kP2LimitInactive;
        limitImpulse = 0.0f;
    }
}
}

p2RevoluteJoint::p2RevoluteJoint(const p2RevoluteJointSpec& record)
    : p2Joint(record), localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB), impulse{0.0f, 0.0f, 0.0f},
      motorImpulse(0.0f), enableMotor(record.enableMotor), maxMotorTorque(record.maxMotorTorque),
      motorSpeed(record.motorSpeed), enableLimit(record.enableLimit), referenceAngle(record.referenceAngle),
      lowerAngle(record.lowerAngle), upperAngle(record.upperAngle), rA{}, rB{}, cache{}, mass{}, motorMass(0.0f),
      limitState(kP2LimitInactive)
{
}

p2Vector2 p2RevoluteJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2RevoluteJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

float p2RevoluteJoint::JointAngle() const
{
    return bodyB->sweep.a - bodyA->sweep.a - referenceAngle;
}

float p2RevoluteJoint::JointSpeed() const
{
    return bodyB->angularVelocity - bodyA->angularVelocity;
}

void p2RevoluteJoint::SetMotorEnabled(bool flag)
{
    WakeBodies();
    enableMotor = flag;
}

void p2RevoluteJoint::SetMotorSpeed(float speed)
{
    WakeBodies();
    motorSpeed = speed;
}

void p2RevoluteJoint::SetMotorTorqueLimit(float torque)
{
    WakeBodies();
    maxMotorTorque = torque;
}

void p2RevoluteJoint::SetLimitEnabled(bool flag)
{
    if (flag == enableLimit)
        return;
    WakeBodies();
    enableLimit = flag;
    impulse.z = 0.0f;
}

void p2RevoluteJoint::SetLimitRange(float lower, float upper)
{
    if (lower == lowerAngle && upper == upperAngle)
        return;
    WakeBodies();
    impulse.z = 0.0f;
    lowerAngle = lower;
    upperAngle = upper;
}

void p2RevoluteJoint::PrepareVelocity(const p2ConstraintContext& context)
{
    cache.Load(*this);
    float aA = context.positions[indexA].a;
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    float aB = context.positions[indexB].a;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    rA = Rotate(qA, localAnchorA - cache.localCenterA);
    rB = Rotate(qB, localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    mass.ex = {mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB, -rA.y * rA.x * iA - rB.y * rB.x * iB, -rA.y * iA - rB.y * iB};
    mass.ey = {mass.ex.y, mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB, rA.x * iA + rB.x * iB};
    mass.ez = {mass.ex.z, mass.ey.z, iA + iB};
    motorMass = iA + iB;
    if (motorMass > 0.0f)
        motorMass = 1.0f / motorMass;
    bool fixedRotation = iA + iB == 0.0f;
    if (!enableMotor || fixedRotation)
        motorImpulse = 0.0f;
    if (enableLimit && !fixedRotation)
        UpdateLimitState(limitState, impulse.z, aB - aA - referenceAngle, lowerAngle, upperAngle, kEqualAngles);
    else
        limitState = kP2LimitInactive;

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        motorImpulse *= context.step.dtRatio;
        p2Vector2 P{impulse.x, impulse.y};
        vA -= mA * P;
        wA -= iA * (Cross(rA, P) + motorImpulse + impulse.z);
        vB += mB * P;
        wB += iB * (Cross(rB, P) + motorImpulse + impulse.z);
    }
    else
    {
        impulse = {0.0f, 0.0f, 0.0f};
        motorImpulse = 0.0f;
    }
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

void p2RevoluteJoint::SolveVelocity(const p2ConstraintContext& context)
{
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float h = context.step.dt;
    bool fixedRotation = iA + iB == 0.0f;

    if (enableMotor && limitState != kP2LimitEqual && !fixedRotation)
    {
        float Cdot = wB - wA - motorSpeed;
        float maxImpulse = h * maxMotorTorque;
        float old = motorImpulse;
        motorImpulse = std::clamp(motorImpulse - motorMass * Cdot, -maxImpulse, maxImpulse);
        float change = motorImpulse - old;
        wA -= iA * change;
        wB += iB * change;
    }

    p2Vector2 Cdot1 = vB + Cross(wB, rB) - vA - Cross(wA, rA);
    if (enableLimit && limitState != kP2LimitInactive && !fixedRotation)
    {
        float Cdot2 = wB - wA;
        p2Vector3 lambda = -mass.SolveFor({Cdot1.x, Cdot1.y, Cdot2});
        if (limitState == kP2LimitEqual)
        {
            impulse += lambda;
        }
        else
        {
            bool dropsLimit = limitState == kP2LimitAtLower ? impulse.z + lambda.z < 0.0f : impulse.z + lambda.z > 0.0f;
            if (dropsLimit)
            {
                p2Vector2 rhs = -Cdot1 + impulse.z * p2Vector2{mass.ez.x, mass.ez.y};
                p2Vector2 reduced = mass.SolveUpperFor(rhs);
                lambda = {reduced.x, reduced.y, -impulse.z};
                impulse.x += reduced.x;
                impulse.y += reduced.y;
                impulse.z = 0.0f;
            }
            else
            {
                impulse += lambda;
            }
        }
        p2Vector2 P{lambda.x, lambda.y};
        vA -= mA * P;
        wA -= iA * (Cross(rA, P) + lambda.z);
        vB += mB * P;
        wB += iB * (Cross(rB, P) + lambda.z);
    }
    else
    {
        p2Vector2 lambda = mass.SolveUpperFor(-Cdot1);
        impulse.x += lambda.x;
        impulse.y += lambda.y;
        vA -= mA * lambda;
        wA -= iA * Cross(rA, lambda);
        vB += mB * lambda;
        wB += iB * Cross(rB, lambda);
    }
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

bool p2RevoluteJoint::SolvePosition(const p2ConstraintContext& context)
{
    p2Vector2 cA = context.positions[indexA].c;
    float aA = context.positions[indexA].a;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float maxAngular = GetSolverTuning().maxAngularCorrection;
    bool fixedRotation = iA + iB == 0.0f;

    float angularError = 0.0f;
    if (enableLimit && limitState != kP2LimitInactive && !fixedRotation)
    {
        float angle = aB - aA - referenceAngle;
        float C;
        if (limitState == kP2LimitEqual)
        {
            C = std::clamp(angle - lowerAngle, -maxAngular, maxAngular);
            angularError = std::fabs(C);
        }
        else if (limitState == kP2LimitAtLower)
        {
            C = angle - lowerAngle;
            angularError = -C;
            C = std::clamp(C + p2AngularSlop, -maxAngular, 0.0f);
        }
        else
        {
            C = angle - upperAngle;
            angularError = C;
            C = std::clamp(C - p2AngularSlop, 0.0f, maxAngular);
        }
        float limitImpulse = -motorMass * C;
        aA -= iA * limitImpulse;
        aB += iB * limitImpulse;
    }

    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    p2Vector2 armA = Rotate(qA, localAnchorA - cache.localCenterA);
    p2Vector2 armB = Rotate(qB, localAnchorB - cache.localCenterB);
    p2Vector2 C = cB + armB - cA - armA;
    float positionError = C.Length();
    p2Matrix22 K;
    K.ex = {mA + mB + iA * armA.y * armA.y + iB * armB.y * armB.y, -iA * armA.x * armA.y - iB * armB.x * armB.y};
    K.ey = {K.ex.y, mA + mB + iA * armA.x * armA.x + iB * armB.x * armB.x};
    p2Vector2 lambda = -K.SolveFor(C);
    cA -= mA * lambda;
    aA -= iA * Cross(armA, lambda);
    cB += mB * lambda;
    aB += iB * Cross(armB, lambda);

    context.positions[indexA] = {cA, aA};
    context.positions[indexB] = {cB, aB};
    return positionError <= p2LinearSlop && angularError <= p2AngularSlop;
}

p2PrismaticJoint::p2PrismaticJoint(const p2PrismaticJointSpec& record)
    : p2Joint(record), localAnchorA(record.localAnchorA), localAnchorB(record.localAnchorB),
      localXAxisA(Normalized(record.localAxisA)), referenceAngle(record.referenceAngle), impulse{0.0f, 0.0f, 0.0f},
      motorImpulse(0.0f), lowerTranslation(record.lowerTranslation), upperTranslation(record.upperTranslation),
      maxMotorForce(record.maxMotorForce), motorSpeed(record.motorSpeed), enableLimit(record.enableLimit),
      enableMotor(record.enableMotor), limitState(kP2LimitInactive), cache{}, axis{0.0f, 0.0f}, perp{0.0f, 0.0f},
      s1(0.0f), s2(0.0f), a1(0.0f), a2(0.0f), K{}, motorMass(0.0f)
{
    localYAxisA = Cross(1.0f, localXAxisA);
}

p2Vector2 p2PrismaticJoint::AnchorA() const
{
    return Apply(bodyA->transform, localAnchorA);
}

p2Vector2 p2PrismaticJoint::AnchorB() const
{
    return Apply(bodyB->transform, localAnchorB);
}

p2Vector2 p2PrismaticJoint::ReactionForce(float inverseDt) const
{
    return inverseDt * (impulse.x * perp + (motorImpulse + impulse.z) * axis);
}

float p2PrismaticJoint::JointTranslation() const
{
    return Dot(AnchorB() - AnchorA(), Rotate(bodyA->transform.q, localXAxisA));
}

float p2PrismaticJoint::JointSpeed() const
{
    p2Vector2 armA = Rotate(bodyA->transform.q, localAnchorA - bodyA->sweep.localCenter);
    p2Vector2 armB = Rotate(bodyB->transform.q, localAnchorB - bodyB->sweep.localCenter);
    p2Vector2 d = (bodyB->sweep.c + armB) - (bodyA->sweep.c + armA);
    p2Vector2 worldAxis = Rotate(bodyA->transform.q, localXAxisA);
    p2Vector2 vA = bodyA->linearVelocity, vB = bodyB->linearVelocity;
    float wA = bodyA->angularVelocity, wB = bodyB->angularVelocity;
    return Dot(d, Cross(wA, worldAxis)) + Dot(worldAxis, vB + Cross(wB, armB) - vA - Cross(wA, armA));
}

void p2PrismaticJoint::SetMotorEnabled(bool flag)
{
    WakeBodies();
    enableMotor = flag;
}

void p2PrismaticJoint::SetMotorSpeed(float speed)
{
    WakeBodies();
    motorSpeed = speed;
}

void p2PrismaticJoint::SetMotorForceLimit(float force)
{
    WakeBodies();
    maxMotorForce = force;
}

void p2PrismaticJoint::SetLimitEnabled(bool flag)
{
    if (flag == enableLimit)
        return;
    WakeBodies();
    enableLimit = flag;
    impulse.z = 0.0f;
}

void p2PrismaticJoint::SetLimitRange(float lower, float upper)
{
    if (lower == lowerTranslation && upper == upperTranslation)
        return;
    WakeBodies();
    impulse.z = 0.0f;
    lowerTranslation = lower;
    upperTranslation = upper;
}

namespace
{
// The prismatic joint's 3x3 block from its current arms.
p2Matrix33 PrismaticBlock(float mA, float mB, float iA, float iB, float s1, float s2, float a1, float a2)
{
    float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
    float k12 = iA * s1 + iB * s2;
    float k13 = iA * s1 * a1 + iB * s2 * a2;
    float k22 = iA + iB;
    if (k22 == 0.0f)
        k22 = 1.0f; // bodies without rotational inertia
    float k23 = iA * a1 + iB * a2;
    float k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;
    return {{k11, k12, k13}, {k12, k22, k23}, {k13, k23, k33}};
}
}

void p2PrismaticJoint::PrepareVelocity(const p2ConstraintContext& context)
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
    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    p2Vector2 rA = Rotate(qA, localAnchorA - cache.localCenterA);
    p2Vector2 rB = Rotate(qB, localAnchorB - cache.localCenterB);
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;

    p2Vector2 d = (cB - cA) + rB - rA;
    axis = Rotate(qA, localXAxisA);
    a1 = Cross(d + rA, axis);
    a2 = Cross(rB, axis);
    motorMass = mA + mB + iA * a1 * a1 + iB * a2 * a2;
    if (motorMass > 0.0f)
        motorMass = 1.0f / motorMass;
    perp = Rotate(qA, localYAxisA);
    s1 = Cross(d + rA, perp);
    s2 = Cross(rB, perp);
    K = PrismaticBlock(mA, mB, iA, iB, s1, s2, a1, a2);

    if (enableLimit)
    {
        UpdateLimitState(limitState, impulse.z, Dot(axis, d), lowerTranslation, upperTranslation, kEqualTranslations);
    }
    else
    {
        limitState = kP2LimitInactive;
        impulse.z = 0.0f;
    }
    if (!enableMotor)
        motorImpulse = 0.0f;

    if (context.step.warmStarting)
    {
        impulse *= context.step.dtRatio;
        motorImpulse *= context.step.dtRatio;
        float axial = motorImpulse + impulse.z;
        p2Vector2 P = impulse.x * perp + axial * axis;
        float LA = impulse.x * s1 + impulse.y + axial * a1;
        float LB = impulse.x * s2 + impulse.y + axial * a2;
        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        impulse = {0.0f, 0.0f, 0.0f};
        motorImpulse = 0.0f;
    }
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

void p2PrismaticJoint::SolveVelocity(const p2ConstraintContext& context)
{
    p2Vector2 vA = context.velocities[indexA].v;
    float wA = context.velocities[indexA].w;
    p2Vector2 vB = context.velocities[indexB].v;
    float wB = context.velocities[indexB].w;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float h = context.step.dt;

    if (enableMotor && limitState != kP2LimitEqual)
    {
        float Cdot = Dot(axis, vB - vA) + a2 * wB - a1 * wA;
        float maxImpulse = h * maxMotorForce;
        float old = motorImpulse;
        motorImpulse = std::clamp(motorImpulse + motorMass * (motorSpeed - Cdot), -maxImpulse, maxImpulse);
        float change = motorImpulse - old;
        p2Vector2 P = change * axis;
        vA -= mA * P;
        wA -= iA * change * a1;
        vB += mB * P;
        wB += iB * change * a2;
    }

    p2Vector2 Cdot1{Dot(perp, vB - vA) + s2 * wB - s1 * wA, wB - wA};
    p2Vector3 df;
    if (enableLimit && limitState != kP2LimitInactive)
    {
        float Cdot2 = Dot(axis, vB - vA) + a2 * wB - a1 * wA;
        p2Vector3 f1 = impulse;
        impulse += K.SolveFor(-p2Vector3{Cdot1.x, Cdot1.y, Cdot2});
        if (limitState == kP2LimitAtLower)
            impulse.z = std::max(impulse.z, 0.0f);
        else if (limitState == kP2LimitAtUpper)
            impulse.z = std::min(impulse.z, 0.0f);
        p2Vector2 b = -Cdot1 - (impulse.z - f1.z) * p2Vector2{K.ez.x, K.ez.y};
        p2Vector2 f2 = K.SolveUpperFor(b) + p2Vector2{f1.x, f1.y};
        impulse.x = f2.x;
        impulse.y = f2.y;
        df = impulse - f1;
    }
    else
    {
        p2Vector2 d = K.SolveUpperFor(-Cdot1);
        impulse.x += d.x;
        impulse.y += d.y;
        df = {d.x, d.y, 0.0f};
    }
    p2Vector2 P = df.x * perp + df.z * axis;
    float LA = df.x * s1 + df.y + df.z * a1;
    float LB = df.x * s2 + df.y + df.z * a2;
    vA -= mA * P;
    wA -= iA * LA;
    vB += mB * P;
    wB += iB * LB;
    context.velocities[indexA] = {vA, wA};
    context.velocities[indexB] = {vB, wB};
}

bool p2PrismaticJoint::SolvePosition(const p2ConstraintContext& context)
{
    p2Vector2 cA = context.positions[indexA].c;
    float aA = context.positions[indexA].a;
    p2Vector2 cB = context.positions[indexB].c;
    float aB = context.positions[indexB].a;
    float mA = cache.invMassA, mB = cache.invMassB, iA = cache.invIA, iB = cache.invIB;
    float maxLinear = GetSolverTuning().maxLinearCorrection;

    p2Rotation qA = p2Rotation::FromAngle(aA), qB = p2Rotation::FromAngle(aB);
    p2Vector2 rA = Rotate(qA, localAnchorA - cache.localCenterA);
    p2Vector2 rB = Rotate(qB, localAnchorB - cache.localCenterB);
    p2Vector2 d = cB + rB - cA - rA;
    p2Vector2 ax = Rotate(qA, localXAxisA);
    float pa1 = Cross(d + rA, ax), pa2 = Cross(rB, ax);
    p2Vector2 py = Rotate(qA, localYAxisA);
    float ps1 = Cross(d + rA, py), ps2 = Cross(rB, py);

    p2Vector2 C1{Dot(py, d), aB - aA - referenceAngle};
    float linearError = std::fabs(C1.x);
    float angularError = std::fabs(C1.y);
    bool active = false;
    float C2 = 0.0f;
    if (enableLimit)
    {
        float translation = Dot(ax, d);
        if (std::fabs(upperTranslation - lowerTranslation) < kEqualTranslations)
        {
            C2 = std::clamp(translation, -maxLinear, maxLinear);
            linearError = std::max(linearError, std::fabs(translation));
            active = true;
        }
        else if (translation <= lowerTranslation)
        {
            C2 = std::clamp(translation - lowerTranslation + p2LinearSlop, -maxLinear, 0.0f);
            linearError = std::max(linearError, lowerTranslation - translation);
            active = true;
        }
        else if (translation >= upperTranslation)
        {
            C2 = std::clamp(translation - upperTranslation - p2LinearSlop, 0.0f, maxLinear);
            linearError = std::max(linearError, translation - upperTranslation);
            active = true;
        }
    }

    p2Vector3 lambda;
    p2Matrix33 block = PrismaticBlock(mA, mB, iA, iB, ps1, ps2, pa1, pa2);
    if (active)
    {
        lambda = block.SolveFor(-p2Vector3{C1.x, C1.y, C2});
    }
    else
    {
        p2Matrix22 upper{{block.ex.x, block.ex.y}, {block.ey.x, block.ey.y}};
        p2Vector2 l = upper.SolveFor(-C1);
        lambda = {l.x, l.y, 0.0f};
    }
    p2Vector2 P = lambda.x * py + lambda.z * ax;
    float LA = lambda.x * ps1 + lambda.y + lambda.z * pa1;
    float LB = lambda.x * ps2 + lambda.y + lambda.z * pa2;
    cA -= mA * P;
    aA -= iA * LA;
    cB += mB * P;
    aB += iB * LB;
    context.positions[indexA] = {cA, aA};
    context.positions[indexB] = {cB, aB};
    return linearError <= p2LinearSlop && angularError <= p2AngularSlop;
}
