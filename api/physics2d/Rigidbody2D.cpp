#include "api/physics2d/Rigidbody2D.h"

#include <bit>
#include "api/physics2d/Collider2D.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Physics2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Vector2) == sizeof(icall::Vector2ABI), "passed by address to the engine");

namespace
{
// Getters pass a zeroed local and return it; setters the address of their argument.
template<class Call>
Vector2 BodyGetVector(Rigidbody2D* self)
{
    icall::Vector2ABI result{};
    InternalCall<Call>()(self, &result);
    return std::bit_cast<Vector2>(result);
}

template<class Call>
void BodySetVector(Rigidbody2D* self, Vector2 value)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<Call>()(self, &argument);
}

template<class Call>
Vector2 BodyMapVector(Rigidbody2D* self, Vector2 value)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(value);
    icall::Vector2ABI result{};
    InternalCall<Call>()(self, &argument, &result);
    return std::bit_cast<Vector2>(result);
}
} // namespace

Vector2 Rigidbody2D::get_position() { return BodyGetVector<icall::Rigidbody2D_get_position_Injected>(this); }
void Rigidbody2D::set_position(Vector2 value) { BodySetVector<icall::Rigidbody2D_set_position_Injected>(this, value); }
float Rigidbody2D::get_rotation() { return InternalCall<icall::Rigidbody2D_get_rotation>()(this); }
void Rigidbody2D::set_rotation(float value) { InternalCall<icall::Rigidbody2D_set_rotation>()(this, value); }
Vector2 Rigidbody2D::get_velocity() { return BodyGetVector<icall::Rigidbody2D_get_velocity_Injected>(this); }
void Rigidbody2D::set_velocity(Vector2 value) { BodySetVector<icall::Rigidbody2D_set_velocity_Injected>(this, value); }
float Rigidbody2D::get_angularVelocity() { return InternalCall<icall::Rigidbody2D_get_angularVelocity>()(this); }
void Rigidbody2D::set_angularVelocity(float value) { InternalCall<icall::Rigidbody2D_set_angularVelocity>()(this, value); }
float Rigidbody2D::get_mass() { return InternalCall<icall::Rigidbody2D_get_mass>()(this); }
void Rigidbody2D::set_mass(float value) { InternalCall<icall::Rigidbody2D_set_mass>()(this, value); }
void Rigidbody2D::set_centerOfMass(Vector2 value) { BodySetVector<icall::Rigidbody2D_set_centerOfMass_Injected>(this, value); }
Vector2 Rigidbody2D::get_worldCenterOfMass() { return BodyGetVector<icall::Rigidbody2D_get_worldCenterOfMass_Injected>(this); }
float Rigidbody2D::get_drag() { return InternalCall<icall::Rigidbody2D_get_drag>()(this); }
void Rigidbody2D::set_drag(float value) { InternalCall<icall::Rigidbody2D_set_drag>()(this, value); }
float Rigidbody2D::get_angularDrag() { return InternalCall<icall::Rigidbody2D_get_angularDrag>()(this); }
void Rigidbody2D::set_angularDrag(float value) { InternalCall<icall::Rigidbody2D_set_angularDrag>()(this, value); }
float Rigidbody2D::get_gravityScale() { return InternalCall<icall::Rigidbody2D_get_gravityScale>()(this); }
void Rigidbody2D::set_gravityScale(float value) { InternalCall<icall::Rigidbody2D_set_gravityScale>()(this, value); }
RigidbodyType2D Rigidbody2D::get_bodyType() { return RigidbodyType2D(InternalCall<icall::Rigidbody2D_get_bodyType>()(this)); }
void Rigidbody2D::set_bodyType(RigidbodyType2D value) { InternalCall<icall::Rigidbody2D_set_bodyType>()(this, int32_t(value)); }
void Rigidbody2D::set_freezeRotation(bool value) { InternalCall<icall::Rigidbody2D_set_freezeRotation>()(this, value); }
RigidbodyConstraints2D Rigidbody2D::get_constraints()
{
    return RigidbodyConstraints2D(InternalCall<icall::Rigidbody2D_get_constraints>()(this));
}
void Rigidbody2D::set_constraints(RigidbodyConstraints2D value) { InternalCall<icall::Rigidbody2D_set_constraints>()(this, int32_t(value)); }
bool Rigidbody2D::get_simulated() { return InternalCall<icall::Rigidbody2D_get_simulated>()(this); }
void Rigidbody2D::set_simulated(bool value) { InternalCall<icall::Rigidbody2D_set_simulated>()(this, value); }
RigidbodyInterpolation2D Rigidbody2D::get_interpolation()
{
    return RigidbodyInterpolation2D(InternalCall<icall::Rigidbody2D_get_interpolation>()(this));
}
void Rigidbody2D::set_interpolation(RigidbodyInterpolation2D value)
{
    InternalCall<icall::Rigidbody2D_set_interpolation>()(this, int32_t(value));
}

void Rigidbody2D::MovePosition(Vector2 position) { BodySetVector<icall::Rigidbody2D_MovePosition_Injected>(this, position); }
void Rigidbody2D::MoveRotation(float angle) { InternalCall<icall::Rigidbody2D_MoveRotation>()(this, angle); }
bool Rigidbody2D::IsSleeping() { return InternalCall<icall::Rigidbody2D_IsSleeping>()(this); }
bool Rigidbody2D::IsAwake() { return InternalCall<icall::Rigidbody2D_IsAwake>()(this); }
void Rigidbody2D::WakeUp() { InternalCall<icall::Rigidbody2D_WakeUp>()(this); }
bool Rigidbody2D::IsTouching(Ref<Collider2D> collider) { return InternalCall<icall::Rigidbody2D_IsTouching>()(this, collider.Get()); }
void Rigidbody2D::AddForce(Vector2 force) { AddForce(force, ForceMode2D::Force); }
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(force);
    InternalCall<icall::Rigidbody2D_AddForce_Injected>()(this, &argument, int32_t(mode));
}
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position) { AddForceAtPosition(force, position, ForceMode2D::Force); }
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode)
{
    const icall::Vector2ABI forceArgument = std::bit_cast<icall::Vector2ABI>(force);
    const icall::Vector2ABI positionArgument = std::bit_cast<icall::Vector2ABI>(position);
    InternalCall<icall::Rigidbody2D_AddForceAtPosition_Injected>()(this, &forceArgument, &positionArgument, int32_t(mode));
}
void Rigidbody2D::AddTorque(float torque) { AddTorque(torque, ForceMode2D::Force); }
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) { InternalCall<icall::Rigidbody2D_AddTorque>()(this, torque, int32_t(mode)); }
Vector2 Rigidbody2D::GetPoint(Vector2 point) { return BodyMapVector<icall::Rigidbody2D_GetPoint_Injected>(this, point); }
Vector2 Rigidbody2D::GetRelativePoint(Vector2 relativePoint)
{
    return BodyMapVector<icall::Rigidbody2D_GetRelativePoint_Injected>(this, relativePoint);
}
Vector2 Rigidbody2D::GetVector(Vector2 vector) { return BodyMapVector<icall::Rigidbody2D_GetVector_Injected>(this, vector); }
Vector2 Rigidbody2D::GetRelativeVector(Vector2 relativeVector)
{
    return BodyMapVector<icall::Rigidbody2D_GetRelativeVector_Injected>(this, relativeVector);
}
Vector2 Rigidbody2D::GetPointVelocity(Vector2 point) { return BodyMapVector<icall::Rigidbody2D_GetPointVelocity_Injected>(this, point); }
Vector2 Rigidbody2D::GetRelativePointVelocity(Vector2 relativePoint)
{
    return BodyMapVector<icall::Rigidbody2D_GetRelativePointVelocity_Injected>(this, relativePoint);
}

bool Rigidbody2D::IsKinematic() { return get_bodyType() == RigidbodyType2D::Kinematic; }

// A null receiver has already raised System.NullReferenceException at the reference.
void Rigidbody2D::SetKinematic(bool kinematic)
{
    set_bodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

int32_t Rigidbody2D::GetContacts(Ref<System::Array<ContactPoint2D>> contacts)
{
    ContactFilter2D filter{};
    filter.m_UseTriggers = true;
    filter.m_LayerMask = -1;
    filter.m_MinDepth = -Mathf::Infinity;
    filter.m_MaxDepth = Mathf::Infinity;
    filter.m_MaxNormalAngle = ContactFilter2D::kNormalAngleUpperLimit;
    return Physics2D::GetContacts(this, filter, contacts);
}

REDER_CLASS_BEGIN(Rigidbody2D, "RederEngine", "Rigidbody2D")
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_rotation);
    REDER_METHOD(set_rotation);
    REDER_METHOD(get_velocity);
    REDER_METHOD(set_velocity);
    REDER_METHOD(get_angularVelocity);
    REDER_METHOD(set_angularVelocity);
    REDER_METHOD(get_mass);
    REDER_METHOD(set_mass);
    REDER_METHOD(set_centerOfMass);
    REDER_METHOD(get_worldCenterOfMass);
    REDER_METHOD(get_drag);
    REDER_METHOD(set_drag);
    REDER_METHOD(get_angularDrag);
    REDER_METHOD(set_angularDrag);
    REDER_METHOD(get_gravityScale);
    REDER_METHOD(set_gravityScale);
    REDER_METHOD(get_bodyType);
    REDER_METHOD(set_bodyType);
    REDER_METHOD(set_freezeRotation);
    REDER_METHOD(get_constraints);
    REDER_METHOD(set_constraints);
    REDER_METHOD(get_simulated);
    REDER_METHOD(set_simulated);
    REDER_METHOD(get_interpolation);
    REDER_METHOD(set_interpolation);
    REDER_METHOD(MovePosition);
    REDER_METHOD(MoveRotation);
    REDER_METHOD(IsSleeping);
    REDER_METHOD(IsAwake);
    REDER_METHOD(WakeUp);
    REDER_METHOD(IsTouching);
    REDER_METHOD_SIGNATURE(AddForce, void(Vector2));
    REDER_METHOD_SIGNATURE(AddForce, void(Vector2, ForceMode2D));
    REDER_METHOD_SIGNATURE(AddForceAtPosition, void(Vector2, Vector2));
    REDER_METHOD_SIGNATURE(AddForceAtPosition, void(Vector2, Vector2, ForceMode2D));
    REDER_METHOD_SIGNATURE(AddTorque, void(float));
    REDER_METHOD_SIGNATURE(AddTorque, void(float, ForceMode2D));
    REDER_METHOD(GetPoint);
    REDER_METHOD(GetRelativePoint);
    REDER_METHOD(GetVector);
    REDER_METHOD(GetRelativeVector);
    REDER_METHOD(GetPointVelocity);
    REDER_METHOD(GetRelativePointVelocity);
    REDER_METHOD(IsKinematic);
    REDER_METHOD(SetKinematic);
    REDER_METHOD(GetContacts);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_position_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_position_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_rotation);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_rotation);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_velocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_velocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_angularVelocity);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_angularVelocity);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_mass);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_mass);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_centerOfMass_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_worldCenterOfMass_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_drag);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_drag);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_angularDrag);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_angularDrag);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_gravityScale);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_gravityScale);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_bodyType);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_bodyType);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_freezeRotation);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_constraints);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_constraints);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_simulated);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_simulated);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_get_interpolation);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_set_interpolation);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_MovePosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_MoveRotation);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_IsSleeping);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_IsAwake);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_WakeUp);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_IsTouching);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_AddForce_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_AddForceAtPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_AddTorque);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_GetPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_GetRelativePoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_GetVector_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_GetRelativeVector_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_GetPointVelocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody2D_GetRelativePointVelocity_Injected);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::RigidbodyType2D, "RederEngine", "RigidbodyType2D")
    REDER_ENUM_VALUE(Dynamic);
    REDER_ENUM_VALUE(Kinematic);
    REDER_ENUM_VALUE(Static);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(RederEngine::RigidbodyConstraints2D, "RederEngine", "RigidbodyConstraints2D")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(FreezePositionX);
    REDER_ENUM_VALUE(FreezePositionY);
    REDER_ENUM_VALUE(FreezePosition);
    REDER_ENUM_VALUE(FreezeRotation);
    REDER_ENUM_VALUE(FreezeAll);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(RederEngine::RigidbodyInterpolation2D, "RederEngine", "RigidbodyInterpolation2D")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Interpolate);
    REDER_ENUM_VALUE(Extrapolate);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(RederEngine::ForceMode2D, "RederEngine", "ForceMode2D")
    REDER_ENUM_VALUE(Force);
    REDER_ENUM_VALUE(Impulse);
REDER_VALUE_TYPE_END()
