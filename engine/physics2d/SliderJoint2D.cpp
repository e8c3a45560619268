#include "engine/physics2d/SliderJoint2D.h"
#include <algorithm>
#include <cmath>
#include "engine/objects/GameObject.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(SliderJoint2D, "SliderJoint2D", "", 234, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(SliderJoint2D)

namespace
{
constexpr float kSliderDegToRad2D = 0.017453292f;
constexpr float kSliderRadToDeg2D = 57.29578f;

JointTranslationLimits2D ClampSliderLimits2D(const JointTranslationLimits2D& limits)
{
    float lower = ClampJointValue2D(limits.m_LowerTranslation, -1e6f, 1e6f);
    float upper = ClampJointValue2D(limits.m_UpperTranslation, -1e6f, 1e6f);
    return JointTranslationLimits2D{lower, std::max(upper, lower)};
}
} // namespace

SliderJoint2D::SliderJoint2D(MemLabelId label)
    : AnchoredJoint2D(label), m_AutoConfigureAngle(true), m_Angle(0.0f), m_UseMotor(false), m_UseLimits(false)
{
    m_AutoConfigureConnectedAnchor = false;
}

void SliderJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureAngle = true;
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = ClampJointValue2D(m_Angle, -1e6f, 1e6f);
    m_Motor = ClampJointMotor2D(m_Motor);
    m_TranslationLimits = ClampSliderLimits2D(m_TranslationLimits);
}

void SliderJoint2D::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    // Animated properties reach the live joint without a rebuild.
    bool useMotor = m_UseMotor;
    bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_TranslationLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void SliderJoint2D::ComputeAutoAngle(const Vector2f& anchorA, const Vector2f& anchorB)
{
    Vector2f worldA, worldB;
    if (!GetWorldAnchors(anchorA, anchorB, worldA, worldB))
        return;
    m_Angle = ClampJointValue2D(std::atan2(worldB.y - worldA.y, worldB.x - worldA.x) * kSliderRadToDeg2D, -1e6f, 1e6f);
}

void SliderJoint2D::CreateJoint()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !ConnectedBodyUsable())
        return;
    p2PrismaticJointSpec definition;
    Vector2f anchorA, anchorB;
    ComputeSolverAnchors(anchorA, anchorB);
    definition.localAnchorA = p2Vector2{anchorA.x, anchorA.y};
    definition.localAnchorB = p2Vector2{anchorB.x, anchorB.y};
    if (m_HasSavedReferenceAngle)
        definition.referenceAngle = m_SavedReferenceAngle;
    else
    {
        p2RigidBody* own = GetOwnSolverBody();
        p2RigidBody* other = GetConnectedSolverBody();
        if (own != nullptr && other != nullptr)
            definition.referenceAngle = other->GetAngle() - own->GetAngle();
    }
    if (m_AutoConfigureAngle && !m_AnchorsConfigured)
        ComputeAutoAngle(anchorA, anchorB);
    float radians = m_Angle * kSliderDegToRad2D;
    definition.localAxisA = p2Vector2{std::cos(radians), std::sin(radians)};
    definition.enableLimit = m_UseLimits;
    definition.lowerTranslation = std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.upperTranslation = std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed;
    FinishCreateJoint(definition);
}

void SliderJoint2D::DestroyJoint(bool reset)
{
    if (reset)
        m_HasSavedReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<p2PrismaticJoint*>(m_Joint)->referenceAngle;
        m_HasSavedReferenceAngle = true;
    }
    Super::DestroyJoint(reset);
}

void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = ClampJointValue2D(degrees, -1e6f, 1e6f);
    if (m_Joint != nullptr)
        Recreate(true);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampJointMotor2D(motor);
    m_UseMotor = true;
    if (p2PrismaticJoint* joint = static_cast<p2PrismaticJoint*>(m_Joint))
    {
        joint->SetMotorEnabled(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed);
        joint->SetMotorForceLimit(m_Motor.m_MaximumMotorForce);
    }
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = ClampSliderLimits2D(limits);
    m_UseLimits = true;
    if (p2PrismaticJoint* joint = static_cast<p2PrismaticJoint*>(m_Joint))
    {
        joint->SetLimitEnabled(true);
        joint->SetLimitRange(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    }
}

void SliderJoint2D::SetUseMotor(bool on)
{
    m_UseMotor = on;
    if (m_Joint != nullptr)
        static_cast<p2PrismaticJoint*>(m_Joint)->SetMotorEnabled(on);
}

void SliderJoint2D::SetUseLimits(bool on)
{
    m_UseLimits = on;
    if (m_Joint != nullptr)
        static_cast<p2PrismaticJoint*>(m_Joint)->SetLimitEnabled(on);
}

float SliderJoint2D::GetJointTranslation() const
{
    return m_Joint != nullptr ? static_cast<const p2PrismaticJoint*>(m_Joint)->JointTranslation() : 0.0f;
}

float SliderJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<const p2PrismaticJoint*>(m_Joint)->JointSpeed() : 0.0f;
}
