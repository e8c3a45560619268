#include "engine/physics2d/HingeJoint2D.h"
#include <algorithm>
#include <cmath>
#include "engine/objects/GameObject.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(HingeJoint2D, "HingeJoint2D", "", 233, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(HingeJoint2D)

float ClampJointValue2D(float value, float low, float high)
{
    if (std::isnan(value))
        return 0.0f < low ? low : (0.0f > high ? high : 0.0f);
    return std::min(std::max(value, low), high);
}

JointMotor2D ClampJointMotor2D(const JointMotor2D& motor)
{
    return JointMotor2D{ClampJointValue2D(motor.m_MotorSpeed, -1e6f, 1e6f), ClampJointValue2D(motor.m_MaximumMotorForce, 0.0f, 1e6f)};
}

namespace
{
constexpr float kHingeDegToRad2D = 0.017453292f;
constexpr float kHingeRadToDeg2D = 57.29578f;

JointAngleLimits2D ClampHingeLimits2D(const JointAngleLimits2D& limits)
{
    return JointAngleLimits2D{ClampJointValue2D(limits.m_LowerAngle, -1e6f, 1e6f), ClampJointValue2D(limits.m_UpperAngle, -1e6f, 1e6f)};
}
} // namespace

HingeJoint2D::HingeJoint2D(MemLabelId label) : AnchoredJoint2D(label), m_UseMotor(false), m_UseLimits(false)
{
}

void HingeJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor = ClampJointMotor2D(m_Motor);
    m_AngleLimits = ClampHingeLimits2D(m_AngleLimits);
}

void HingeJoint2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    // Animated properties reach the live joint without a rebuild.
    bool useMotor = m_UseMotor;
    bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void HingeJoint2D::CreateJoint()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !ConnectedBodyUsable())
        return;
    p2RevoluteJointSpec definition;
    Vector2f anchorA, anchorB;
    ComputeSolverAnchors(anchorA, anchorB);
    definition.localAnchorA = p2Vector2{anchorA.x, anchorA.y};
    definition.localAnchorB = p2Vector2{anchorB.x, anchorB.y};
    definition.referenceAngle = m_ReferenceAngle;
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegToRad2D;
    definition.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegToRad2D;
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kHingeDegToRad2D;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    FinishCreateJoint(definition);
}

void HingeJoint2D::DestroyJoint(bool reset)
{
    if (!reset && m_Joint != nullptr)
        m_ReferenceAngle = static_cast<p2RevoluteJoint*>(m_Joint)->referenceAngle;
    Super::DestroyJoint(reset);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampJointMotor2D(motor);
    m_UseMotor = true;
    if (p2RevoluteJoint* joint = static_cast<p2RevoluteJoint*>(m_Joint))
    {
        joint->SetMotorEnabled(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kHingeDegToRad2D);
        joint->SetMotorTorqueLimit(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = ClampHingeLimits2D(limits);
    m_UseLimits = true;
    if (p2RevoluteJoint* joint = static_cast<p2RevoluteJoint*>(m_Joint))
    {
        joint->SetLimitEnabled(true);
        joint->SetLimitRange(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegToRad2D,
                             std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegToRad2D);
    }
}

void HingeJoint2D::SetUseMotor(bool on)
{
    m_UseMotor = on;
    if (m_Joint != nullptr)
        static_cast<p2RevoluteJoint*>(m_Joint)->SetMotorEnabled(on);
}

void HingeJoint2D::SetUseLimits(bool on)
{
    m_UseLimits = on;
    if (m_Joint != nullptr)
        static_cast<p2RevoluteJoint*>(m_Joint)->SetLimitEnabled(on);
}

float HingeJoint2D::GetJointAngle() const
{
    return m_Joint != nullptr ? static_cast<const p2RevoluteJoint*>(m_Joint)->JointAngle() * kHingeRadToDeg2D : 0.0f;
}

float HingeJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<const p2RevoluteJoint*>(m_Joint)->JointSpeed() * kHingeRadToDeg2D : 0.0f;
}
