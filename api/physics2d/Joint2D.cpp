#include "api/physics2d/Joint2D.h"

#include <bit>
#include "api/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(JointMotor2D) == sizeof(icall::JointMotor2DABI));
static_assert(sizeof(JointAngleLimits2D) == sizeof(icall::JointAngleLimits2DABI));
static_assert(sizeof(JointTranslationLimits2D) == sizeof(icall::JointTranslationLimits2DABI));

namespace
{
// Getters pass a zeroed local record and return it; setters the address of their argument.
template<class Call, class Value, class Abi>
Value JointGetRecord(Joint2D* self)
{
    Abi result{};
    InternalCall<Call>()(self, &result);
    return std::bit_cast<Value>(result);
}

template<class Call, class Abi, class Value>
void JointSetRecord(Joint2D* self, Value value)
{
    const Abi argument = std::bit_cast<Abi>(value);
    InternalCall<Call>()(self, &argument);
}
} // namespace

Ref<Rigidbody2D> Joint2D::get_connectedBody()
{
    return static_cast<Rigidbody2D*>(InternalCall<icall::Joint2D_get_connectedBody>()(this));
}
void Joint2D::set_connectedBody(Ref<Rigidbody2D> value) { InternalCall<icall::Joint2D_set_connectedBody>()(this, value.Get()); }
void Joint2D::set_enableCollision(bool value) { InternalCall<icall::Joint2D_set_enableCollision>()(this, value); }
Vector2 Joint2D::GetReactionForce(float timeStep)
{
    icall::Vector2ABI result{};
    InternalCall<icall::Joint2D_GetReactionForce_Injected>()(this, timeStep, &result);
    return std::bit_cast<Vector2>(result);
}

Vector2 AnchoredJoint2D::get_anchor() { return JointGetRecord<icall::AnchoredJoint2D_get_anchor_Injected, Vector2, icall::Vector2ABI>(this); }
void AnchoredJoint2D::set_anchor(Vector2 value) { JointSetRecord<icall::AnchoredJoint2D_set_anchor_Injected, icall::Vector2ABI>(this, value); }
Vector2 AnchoredJoint2D::get_connectedAnchor()
{
    return JointGetRecord<icall::AnchoredJoint2D_get_connectedAnchor_Injected, Vector2, icall::Vector2ABI>(this);
}
void AnchoredJoint2D::set_connectedAnchor(Vector2 value)
{
    JointSetRecord<icall::AnchoredJoint2D_set_connectedAnchor_Injected, icall::Vector2ABI>(this, value);
}
void AnchoredJoint2D::set_autoConfigureConnectedAnchor(bool value)
{
    InternalCall<icall::AnchoredJoint2D_set_autoConfigureConnectedAnchor>()(this, value);
}

void HingeJoint2D::set_useMotor(bool value) { InternalCall<icall::HingeJoint2D_set_useMotor>()(this, value); }
void HingeJoint2D::set_useLimits(bool value) { InternalCall<icall::HingeJoint2D_set_useLimits>()(this, value); }
JointMotor2D HingeJoint2D::get_motor() { return JointGetRecord<icall::HingeJoint2D_get_motor_Injected, JointMotor2D, icall::JointMotor2DABI>(this); }
void HingeJoint2D::set_motor(JointMotor2D value) { JointSetRecord<icall::HingeJoint2D_set_motor_Injected, icall::JointMotor2DABI>(this, value); }
JointAngleLimits2D HingeJoint2D::get_limits()
{
    return JointGetRecord<icall::HingeJoint2D_get_limits_Injected, JointAngleLimits2D, icall::JointAngleLimits2DABI>(this);
}
void HingeJoint2D::set_limits(JointAngleLimits2D value)
{
    JointSetRecord<icall::HingeJoint2D_set_limits_Injected, icall::JointAngleLimits2DABI>(this, value);
}
float HingeJoint2D::get_jointAngle() { return InternalCall<icall::HingeJoint2D_get_jointAngle>()(this); }
float HingeJoint2D::get_jointSpeed() { return InternalCall<icall::HingeJoint2D_get_jointSpeed>()(this); }

void SliderJoint2D::set_autoConfigureAngle(bool value) { InternalCall<icall::SliderJoint2D_set_autoConfigureAngle>()(this, value); }
void SliderJoint2D::set_angle(float value) { InternalCall<icall::SliderJoint2D_set_angle>()(this, value); }
void SliderJoint2D::set_useMotor(bool value) { InternalCall<icall::SliderJoint2D_set_useMotor>()(this, value); }
void SliderJoint2D::set_useLimits(bool value) { InternalCall<icall::SliderJoint2D_set_useLimits>()(this, value); }
JointMotor2D SliderJoint2D::get_motor()
{
    return JointGetRecord<icall::SliderJoint2D_get_motor_Injected, JointMotor2D, icall::JointMotor2DABI>(this);
}
void SliderJoint2D::set_motor(JointMotor2D value) { JointSetRecord<icall::SliderJoint2D_set_motor_Injected, icall::JointMotor2DABI>(this, value); }
JointTranslationLimits2D SliderJoint2D::get_limits()
{
    return JointGetRecord<icall::SliderJoint2D_get_limits_Injected, JointTranslationLimits2D, icall::JointTranslationLimits2DABI>(this);
}
void SliderJoint2D::set_limits(JointTranslationLimits2D value)
{
    JointSetRecord<icall::SliderJoint2D_set_limits_Injected, icall::JointTranslationLimits2DABI>(this, value);
}
float SliderJoint2D::get_jointTranslation() { return InternalCall<icall::SliderJoint2D_get_jointTranslation>()(this); }
float SliderJoint2D::get_jointSpeed() { return InternalCall<icall::SliderJoint2D_get_jointSpeed>()(this); }

void SpringJoint2D::set_autoConfigureDistance(bool value) { InternalCall<icall::SpringJoint2D_set_autoConfigureDistance>()(this, value); }
void SpringJoint2D::set_distance(float value) { InternalCall<icall::SpringJoint2D_set_distance>()(this, value); }
void SpringJoint2D::set_dampingRatio(float value) { InternalCall<icall::SpringJoint2D_set_dampingRatio>()(this, value); }
void SpringJoint2D::set_frequency(float value) { InternalCall<icall::SpringJoint2D_set_frequency>()(this, value); }

REDER_CLASS_BEGIN(Joint2D, "RederEngine", "Joint2D")
    REDER_METHOD(get_connectedBody);
    REDER_METHOD(set_connectedBody);
    REDER_METHOD(set_enableCollision);
    REDER_METHOD(GetReactionForce);
    REDER_INTERNAL_CALL_SITE(icall::Joint2D_get_connectedBody);
    REDER_INTERNAL_CALL_SITE(icall::Joint2D_set_connectedBody);
    REDER_INTERNAL_CALL_SITE(icall::Joint2D_set_enableCollision);
    REDER_INTERNAL_CALL_SITE(icall::Joint2D_GetReactionForce_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnchoredJoint2D, "RederEngine", "AnchoredJoint2D")
    REDER_METHOD(get_anchor);
    REDER_METHOD(set_anchor);
    REDER_METHOD(get_connectedAnchor);
    REDER_METHOD(set_connectedAnchor);
    REDER_METHOD(set_autoConfigureConnectedAnchor);
    REDER_INTERNAL_CALL_SITE(icall::AnchoredJoint2D_get_anchor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::AnchoredJoint2D_set_anchor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::AnchoredJoint2D_get_connectedAnchor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::AnchoredJoint2D_set_connectedAnchor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::AnchoredJoint2D_set_autoConfigureConnectedAnchor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HingeJoint2D, "RederEngine", "HingeJoint2D")
    REDER_METHOD(set_useMotor);
    REDER_METHOD(set_useLimits);
    REDER_METHOD(get_motor);
    REDER_METHOD(set_motor);
    REDER_METHOD(get_limits);
    REDER_METHOD(set_limits);
    REDER_METHOD(get_jointAngle);
    REDER_METHOD(get_jointSpeed);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_set_useMotor);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_set_useLimits);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_get_motor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_set_motor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_get_limits_Injected);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_set_limits_Injected);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_get_jointAngle);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint2D_get_jointSpeed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SliderJoint2D, "RederEngine", "SliderJoint2D")
    REDER_METHOD(set_autoConfigureAngle);
    REDER_METHOD(set_angle);
    REDER_METHOD(set_useMotor);
    REDER_METHOD(set_useLimits);
    REDER_METHOD(get_motor);
    REDER_METHOD(set_motor);
    REDER_METHOD(get_limits);
    REDER_METHOD(set_limits);
    REDER_METHOD(get_jointTranslation);
    REDER_METHOD(get_jointSpeed);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_set_autoConfigureAngle);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_set_angle);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_set_useMotor);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_set_useLimits);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_get_motor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_set_motor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_get_limits_Injected);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_set_limits_Injected);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_get_jointTranslation);
    REDER_INTERNAL_CALL_SITE(icall::SliderJoint2D_get_jointSpeed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FixedJoint2D, "RederEngine", "FixedJoint2D")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpringJoint2D, "RederEngine", "SpringJoint2D")
    REDER_METHOD(set_autoConfigureDistance);
    REDER_METHOD(set_distance);
    REDER_METHOD(set_dampingRatio);
    REDER_METHOD(set_frequency);
    REDER_INTERNAL_CALL_SITE(icall::SpringJoint2D_set_autoConfigureDistance);
    REDER_INTERNAL_CALL_SITE(icall::SpringJoint2D_set_distance);
    REDER_INTERNAL_CALL_SITE(icall::SpringJoint2D_set_dampingRatio);
    REDER_INTERNAL_CALL_SITE(icall::SpringJoint2D_set_frequency);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::JointMotor2D, "RederEngine", "JointMotor2D")
    d.PointerFree();
    REDER_FIELD(m_MotorSpeed);
    REDER_FIELD(m_MaximumMotorForce);
    REDER_METHOD(get_motorSpeed);
    REDER_METHOD(set_motorSpeed);
    REDER_METHOD(get_maximumMotorForce);
    REDER_METHOD(set_maximumMotorForce);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::JointAngleLimits2D, "RederEngine", "JointAngleLimits2D")
    d.PointerFree();
    REDER_FIELD(m_LowerAngle);
    REDER_FIELD(m_UpperAngle);
    REDER_METHOD(set_lowerAngle);
    REDER_METHOD(set_upperAngle);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::JointTranslationLimits2D, "RederEngine", "JointTranslationLimits2D")
    d.PointerFree();
    REDER_FIELD(m_LowerTranslation);
    REDER_FIELD(m_UpperTranslation);
    REDER_METHOD(set_lowerTranslation);
    REDER_METHOD(set_upperTranslation);
REDER_VALUE_TYPE_END()
