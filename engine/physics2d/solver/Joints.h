// The ten joint kinds and their specs.
#pragma once
#include "engine/physics2d/solver/Joint.h"

// Body data every kind caches at the start of a step.
struct p2JointBodyCache
{
    p2Vector2 localCenterA, localCenterB;
    float invMassA, invMassB;
    float invIA, invIB;

    void Load(const p2Joint& joint);
};

struct p2RevoluteJointSpec : p2JointSpec
{
    p2RevoluteJointSpec() { kind = kP2RevoluteJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f};
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f, upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f, maxMotorTorque = 0.0f;
};

struct p2RevoluteJoint : p2Joint
{
    p2Vector2 localAnchorA, localAnchorB;
    p2Vector3 impulse;
    float motorImpulse;
    bool enableMotor;
    float maxMotorTorque, motorSpeed;
    bool enableLimit;
    float referenceAngle, lowerAngle, upperAngle;
    p2Vector2 rA, rB;
    p2JointBodyCache cache;
    p2Matrix33 mass;
    float motorMass;
    int32_t limitState;

    explicit p2RevoluteJoint(const p2RevoluteJointSpec& record);
    float JointAngle() const;
    float JointSpeed() const;
    void SetMotorEnabled(bool flag);
    void SetMotorSpeed(float speed);
    void SetMotorTorqueLimit(float torque);
    void SetLimitEnabled(bool flag);
    void SetLimitRange(float lower, float upper);

    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return inverseDt * p2Vector2{impulse.x, impulse.y}; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * impulse.z; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2PrismaticJointSpec : p2JointSpec
{
    p2PrismaticJointSpec() { kind = kP2PrismaticJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f}, localAxisA{1.0f, 0.0f};
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerTranslation = 0.0f, upperTranslation = 0.0f;
    bool enableMotor = false;
    float maxMotorForce = 0.0f, motorSpeed = 0.0f;
};

struct p2PrismaticJoint : p2Joint
{
    p2Vector2 localAnchorA, localAnchorB, localXAxisA, localYAxisA;
    float referenceAngle;
    p2Vector3 impulse;
    float motorImpulse;
    float lowerTranslation, upperTranslation;
    float maxMotorForce, motorSpeed;
    bool enableLimit, enableMotor;
    int32_t limitState;
    p2JointBodyCache cache;
    p2Vector2 axis, perp;
    float s1, s2, a1, a2;
    p2Matrix33 K;
    float motorMass;

    explicit p2PrismaticJoint(const p2PrismaticJointSpec& record);
    float JointTranslation() const;
    float JointSpeed() const;
    void SetMotorEnabled(bool flag);
    void SetMotorSpeed(float speed);
    void SetMotorForceLimit(float force);
    void SetLimitEnabled(bool flag);
    void SetLimitRange(float lower, float upper);

    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override;
    float ReactionTorque(float inverseDt) const override { return inverseDt * impulse.y; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2DistanceJointSpec : p2JointSpec
{
    p2DistanceJointSpec() { kind = kP2DistanceJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f};
    float length = 1.0f;
    float frequencyHz = 0.0f, dampingRatio = 0.0f;
};

struct p2DistanceJoint : p2Joint
{
    float frequencyHz, dampingRatio, bias;
    p2Vector2 localAnchorA, localAnchorB;
    float gamma, impulse, length;
    p2Vector2 u, rA, rB;
    p2JointBodyCache cache;
    float mass;

    explicit p2DistanceJoint(const p2DistanceJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return (inverseDt * impulse) * u; }
    float ReactionTorque(float) const override { return 0.0f; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2RopeJointSpec : p2JointSpec
{
    p2RopeJointSpec() { kind = kP2RopeJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f};
    float maxLength = 0.0f;
};

struct p2RopeJoint : p2Joint
{
    p2Vector2 localAnchorA, localAnchorB;
    float maxLength, length, impulse;
    p2Vector2 u, rA, rB;
    p2JointBodyCache cache;
    float mass;
    int32_t state;

    explicit p2RopeJoint(const p2RopeJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return (inverseDt * impulse) * u; }
    float ReactionTorque(float) const override { return 0.0f; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2PulleyJointSpec : p2JointSpec
{
    p2PulleyJointSpec() { kind = kP2PulleyJoint; collideConnected = true; }
    p2Vector2 groundAnchorA{-1.0f, 1.0f}, groundAnchorB{1.0f, 1.0f};
    p2Vector2 localAnchorA{-1.0f, 0.0f}, localAnchorB{1.0f, 0.0f};
    float lengthA = 0.0f, lengthB = 0.0f;
    float ratio = 1.0f;
};

struct p2PulleyJoint : p2Joint
{
    p2Vector2 groundAnchorA, groundAnchorB;
    float lengthA, lengthB;
    p2Vector2 localAnchorA, localAnchorB;
    float constant, ratio, impulse;
    p2Vector2 uA, uB, rA, rB;
    p2JointBodyCache cache;
    float mass;

    explicit p2PulleyJoint(const p2PulleyJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return (inverseDt * impulse) * uB; }
    float ReactionTorque(float) const override { return 0.0f; }
    void MoveOrigin(p2Vector2 newOrigin) override;
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2WeldJointSpec : p2JointSpec
{
    p2WeldJointSpec() { kind = kP2WeldJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f};
    float referenceAngle = 0.0f;
    float frequencyHz = 0.0f, dampingRatio = 0.0f;
};

struct p2WeldJoint : p2Joint
{
    float frequencyHz, dampingRatio, bias;
    p2Vector2 localAnchorA, localAnchorB;
    float referenceAngle, gamma;
    p2Vector3 impulse;
    p2Vector2 rA, rB;
    p2JointBodyCache cache;
    p2Matrix33 mass;

    explicit p2WeldJoint(const p2WeldJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return inverseDt * p2Vector2{impulse.x, impulse.y}; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * impulse.z; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2WheelJointSpec : p2JointSpec
{
    p2WheelJointSpec() { kind = kP2WheelJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f}, localAxisA{1.0f, 0.0f};
    bool enableMotor = false;
    float maxMotorTorque = 0.0f, motorSpeed = 0.0f;
    float frequencyHz = 2.0f, dampingRatio = 0.7f;

    static void FromWorldAnchor(p2WheelJointSpec& record, p2RigidBody* a, p2RigidBody* b, p2Vector2 anchor, p2Vector2 axis);
};

struct p2WheelJoint : p2Joint
{
    float frequencyHz, dampingRatio;
    p2Vector2 localAnchorA, localAnchorB, localXAxisA, localYAxisA;
    float impulse, motorImpulse, springImpulse;
    float maxMotorTorque, motorSpeed;
    bool enableMotor;
    p2JointBodyCache cache;
    p2Vector2 ax, ay;
    float sAx, sBx, sAy, sBy;
    float mass, motorMass, springMass;
    float bias, gamma;

    explicit p2WheelJoint(const p2WheelJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return inverseDt * (impulse * ay + springImpulse * ax); }
    float ReactionTorque(float inverseDt) const override { return inverseDt * motorImpulse; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext& context) override;
};

struct p2FrictionJointSpec : p2JointSpec
{
    p2FrictionJointSpec() { kind = kP2FrictionJoint; }
    p2Vector2 localAnchorA{0.0f, 0.0f}, localAnchorB{0.0f, 0.0f};
    float maxForce = 0.0f, maxTorque = 0.0f;
};

struct p2FrictionJoint : p2Joint
{
    p2Vector2 localAnchorA, localAnchorB;
    p2Vector2 linearImpulse;
    float angularImpulse;
    float maxForce, maxTorque;
    p2Vector2 rA, rB;
    p2JointBodyCache cache;
    p2Matrix22 linearMass;
    float angularMass;

    explicit p2FrictionJoint(const p2FrictionJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return inverseDt * linearImpulse; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * angularImpulse; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext&) override { return true; }
};

struct p2MotorJointSpec : p2JointSpec
{
    p2MotorJointSpec() { kind = kP2MotorJoint; }
    p2Vector2 linearOffset{0.0f, 0.0f};
    float angularOffset = 0.0f;
    float maxForce = 1.0f, maxTorque = 1.0f;
    float correctionFactor = 0.3f;
};

struct p2MotorJoint : p2Joint
{
    p2Vector2 linearOffset;
    float angularOffset;
    p2Vector2 linearImpulse;
    float angularImpulse;
    float maxForce, maxTorque, correctionFactor;
    p2Vector2 rA, rB;
    p2JointBodyCache cache;
    p2Vector2 linearError;
    float angularError;
    p2Matrix22 linearMass;
    float angularMass;

    explicit p2MotorJoint(const p2MotorJointSpec& record);
    p2Vector2 AnchorA() const override;
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return inverseDt * linearImpulse; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * angularImpulse; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext&) override { return true; }
};

struct p2MouseJointSpec : p2JointSpec
{
    p2MouseJointSpec() { kind = kP2MouseJoint; }
    p2Vector2 target{0.0f, 0.0f};
    p2Vector2 localAnchorB{0.0f, 0.0f};
    float maxForce = 0.0f;
    float frequencyHz = 5.0f, dampingRatio = 0.7f;
};

struct p2MouseJoint : p2Joint
{
    p2Vector2 localAnchorB, targetA;
    float frequencyHz, dampingRatio, beta;
    p2Vector2 impulse;
    float maxForce, gamma;
    p2Vector2 rB;
    p2Vector2 localCenterB;
    float invMassB, invIB;
    p2Matrix22 mass;
    p2Vector2 C;

    explicit p2MouseJoint(const p2MouseJointSpec& record);
    p2Vector2 AnchorA() const override { return targetA; }
    p2Vector2 AnchorB() const override;
    p2Vector2 ReactionForce(float inverseDt) const override { return inverseDt * impulse; }
    float ReactionTorque(float) const override { return 0.0f; }
    void MoveOrigin(p2Vector2 newOrigin) override { targetA -= newOrigin; }
    void PrepareVelocity(const p2ConstraintContext& context) override;
    void SolveVelocity(const p2ConstraintContext& context) override;
    bool SolvePosition(const p2ConstraintContext&) override { return true; }
};
