#include "api/physics3d/HingeJoint.h"

#include <bit>
#include "api/physics3d/Rigidbody.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(JointLimits) == sizeof(icall::JointLimitsABI), "passed by address to the engine");

Ref<Rigidbody> Joint::get_connectedBody() { return static_cast<Rigidbody*>(InternalCall<icall::Joint_get_connectedBody>()(this)); }
void Joint::set_connectedBody(Rigidbody* value) { InternalCall<icall::Joint_set_connectedBody>()(this, value); }

void Joint::set_axis(Vector3 value)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(value);
    InternalCall<icall::Joint_set_axis_Injected>()(this, &argument);
}

Vector3 Joint::get_connectedAnchor()
{
    icall::Vector3ABI result{};
    InternalCall<icall::Joint_get_connectedAnchor_Injected>()(this, &result);
    return std::bit_cast<Vector3>(result);
}

void Joint::set_connectedAnchor(Vector3 value)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(value);
    InternalCall<icall::Joint_set_connectedAnchor_Injected>()(this, &argument);
}

void Joint::set_enableCollision(bool value) { InternalCall<icall::Joint_set_enableCollision>()(this, value); }

void HingeJoint::set_limits(JointLimits value)
{
    const icall::JointLimitsABI argument = std::bit_cast<icall::JointLimitsABI>(value);
    InternalCall<icall::HingeJoint_set_limits_Injected>()(this, &argument);
}

void HingeJoint::set_useLimits(bool value) { InternalCall<icall::HingeJoint_set_useLimits>()(this, value); }

REDER_CLASS_BEGIN(Joint, "RederEngine", "Joint")
    REDER_METHOD(get_connectedBody);
    REDER_METHOD(set_connectedBody);
    REDER_METHOD(set_axis);
    REDER_METHOD(get_connectedAnchor);
    REDER_METHOD(set_connectedAnchor);
    REDER_METHOD(set_enableCollision);
    REDER_INTERNAL_CALL_SITE(icall::Joint_get_connectedBody);
    REDER_INTERNAL_CALL_SITE(icall::Joint_set_connectedBody);
    REDER_INTERNAL_CALL_SITE(icall::Joint_set_axis_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Joint_get_connectedAnchor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Joint_set_connectedAnchor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Joint_set_enableCollision);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HingeJoint, "RederEngine", "HingeJoint")
    REDER_METHOD(set_limits);
    REDER_METHOD(set_useLimits);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint_set_limits_Injected);
    REDER_INTERNAL_CALL_SITE(icall::HingeJoint_set_useLimits);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::JointLimits, "RederEngine", "JointLimits")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Min, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Max, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Bounciness, kFieldAssembly);
    REDER_FIELD_ACCESS(m_BounceMinVelocity, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ContactDistance, kFieldAssembly);
    REDER_METHOD(get_min);
    REDER_METHOD(set_min);
    REDER_METHOD(get_max);
    REDER_METHOD(set_max);
REDER_VALUE_TYPE_END()
