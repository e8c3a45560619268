// RederEngine.Joint2D and its kinds, and the joint records they read and write by value.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"

namespace RederEngine
{
class Rigidbody2D;

// Speed in degrees (a slider's in units) per second, and the largest force or torque.
struct JointMotor2D
{
    float m_MotorSpeed;
    float m_MaximumMotorForce;

    float get_motorSpeed() const { return m_MotorSpeed; }
    void set_motorSpeed(float value) { m_MotorSpeed = value; }
    float get_maximumMotorForce() const { return m_MaximumMotorForce; }
    void set_maximumMotorForce(float value) { m_MaximumMotorForce = value; }
};

struct JointAngleLimits2D
{
    float m_LowerAngle;
    float m_UpperAngle;

    void set_lowerAngle(float value) { m_LowerAngle = value; }
    void set_upperAngle(float value) { m_UpperAngle = value; }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation;
    float m_UpperTranslation;

    void set_lowerTranslation(float value) { m_LowerTranslation = value; }
    void set_upperTranslation(float value) { m_UpperTranslation = value; }
};

class Joint2D : public Behaviour
{
    REDER_CLASS(Joint2D, Behaviour);

    Ref<Rigidbody2D> get_connectedBody();
    void set_connectedBody(Ref<Rigidbody2D> value);
    void set_enableCollision(bool value);
    Vector2 GetReactionForce(float timeStep);
};

class AnchoredJoint2D : public Joint2D
{
    REDER_CLASS(AnchoredJoint2D, Joint2D);

    Vector2 get_anchor();
    void set_anchor(Vector2 value);
    Vector2 get_connectedAnchor();
    void set_connectedAnchor(Vector2 value);
    void set_autoConfigureConnectedAnchor(bool value);
};

class HingeJoint2D final : public AnchoredJoint2D
{
    REDER_CLASS(HingeJoint2D, AnchoredJoint2D);

    void set_useMotor(bool value);
    void set_useLimits(bool value);
    JointMotor2D get_motor();
    void set_motor(JointMotor2D value);
    JointAngleLimits2D get_limits();
    void set_limits(JointAngleLimits2D value);
    float get_jointAngle();
    float get_jointSpeed();
};

class SliderJoint2D final : public AnchoredJoint2D
{
    REDER_CLASS(SliderJoint2D, AnchoredJoint2D);

    void set_autoConfigureAngle(bool value);
    void set_angle(float value);
    void set_useMotor(bool value);
    void set_useLimits(bool value);
    JointMotor2D get_motor();
    void set_motor(JointMotor2D value);
    JointTranslationLimits2D get_limits();
    void set_limits(JointTranslationLimits2D value);
    float get_jointTranslation();
    float get_jointSpeed();
};

// Holds the two bodies at the relative pose it was built with.
class FixedJoint2D final : public AnchoredJoint2D
{
    REDER_CLASS(FixedJoint2D, AnchoredJoint2D);
};

class SpringJoint2D final : public AnchoredJoint2D
{
    REDER_CLASS(SpringJoint2D, AnchoredJoint2D);

    void set_autoConfigureDistance(bool value);
    void set_distance(float value);
    void set_dampingRatio(float value);
    void set_frequency(float value);
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::JointMotor2D);
REDER_VALUE_TYPE(RederEngine::JointAngleLimits2D);
REDER_VALUE_TYPE(RederEngine::JointTranslationLimits2D);
