#include "api/physics3d/Rigidbody.h"

#include <bit>
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Vector3) == sizeof(icall::Vector3ABI) && sizeof(Quaternion) == sizeof(icall::QuaternionABI), "passed by address to the engine");

namespace
{
// Getters pass a zeroed local and return it; setters the address of their argument.
template<class Call>
Vector3 BodyGetVector(Rigidbody* self)
{
    icall::Vector3ABI result{};
    InternalCall<Call>()(self, &result);
    return std::bit_cast<Vector3>(result);
}

template<class Call>
void BodySetVector(Rigidbody* self, Vector3 value)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(value);
    InternalCall<Call>()(self, &argument);
}
} // namespace

Vector3 Rigidbody::get_velocity() { return BodyGetVector<icall::Rigidbody_get_velocity_Injected>(this); }
void Rigidbody::set_velocity(Vector3 value) { BodySetVector<icall::Rigidbody_set_velocity_Injected>(this, value); }
Vector3 Rigidbody::get_angularVelocity() { return BodyGetVector<icall::Rigidbody_get_angularVelocity_Injected>(this); }
void Rigidbody::set_angularVelocity(Vector3 value) { BodySetVector<icall::Rigidbody_set_angularVelocity_Injected>(this, value); }
float Rigidbody::get_mass() { return InternalCall<icall::Rigidbody_get_mass>()(this); }
void Rigidbody::set_mass(float value) { InternalCall<icall::Rigidbody_set_mass>()(this, value); }
bool Rigidbody::get_isKinematic() { return InternalCall<icall::Rigidbody_get_isKinematic>()(this); }
void Rigidbody::set_isKinematic(bool value) { InternalCall<icall::Rigidbody_set_isKinematic>()(this, value); }
RigidbodyConstraints Rigidbody::get_constraints() { return RigidbodyConstraints(InternalCall<icall::Rigidbody_get_constraints>()(this)); }
void Rigidbody::set_constraints(RigidbodyConstraints value) { InternalCall<icall::Rigidbody_set_constraints>()(this, int32_t(value)); }
Vector3 Rigidbody::get_position() { return BodyGetVector<icall::Rigidbody_get_position_Injected>(this); }
void Rigidbody::set_position(Vector3 value) { BodySetVector<icall::Rigidbody_set_position_Injected>(this, value); }
void Rigidbody::MovePosition(Vector3 position) { BodySetVector<icall::Rigidbody_MovePosition_Injected>(this, position); }

void Rigidbody::MoveRotation(Quaternion rotation)
{
    const icall::QuaternionABI argument = std::bit_cast<icall::QuaternionABI>(rotation);
    InternalCall<icall::Rigidbody_MoveRotation_Injected>()(this, &argument);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(force);
    InternalCall<icall::Rigidbody_AddForce_Injected>()(this, &argument, int32_t(mode));
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode)
{
    const icall::Vector3ABI position = std::bit_cast<icall::Vector3ABI>(explosionPosition);
    InternalCall<icall::Rigidbody_AddExplosionForce_Injected>()(this, explosionForce, &position, explosionRadius, upwardsModifier, int32_t(mode));
}

bool Rigidbody::IsSleeping() { return InternalCall<icall::Rigidbody_IsSleeping>()(this); }

REDER_CLASS_BEGIN(Rigidbody, "RederEngine", "Rigidbody")
    REDER_METHOD(get_velocity);
    REDER_METHOD(set_velocity);
    REDER_METHOD(get_angularVelocity);
    REDER_METHOD(set_angularVelocity);
    REDER_METHOD(get_mass);
    REDER_METHOD(set_mass);
    REDER_METHOD(get_isKinematic);
    REDER_METHOD(set_isKinematic);
    REDER_METHOD(get_constraints);
    REDER_METHOD(set_constraints);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(MovePosition);
    REDER_METHOD(MoveRotation);
    REDER_METHOD_SIGNATURE(AddForce, void(Vector3, ForceMode));
    REDER_METHOD_SIGNATURE(AddForce, void(Vector3));
    REDER_METHOD_SIGNATURE(AddForce, void(float, float, float, ForceMode));
    REDER_METHOD_SIGNATURE(AddExplosionForce, void(float, Vector3, float, float, ForceMode));
    REDER_METHOD_SIGNATURE(AddExplosionForce, void(float, Vector3, float));
    REDER_METHOD(IsSleeping);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_get_velocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_set_velocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_get_angularVelocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_set_angularVelocity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_get_mass);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_set_mass);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_get_isKinematic);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_set_isKinematic);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_get_constraints);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_set_constraints);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_get_position_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_set_position_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_MovePosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_MoveRotation_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_AddForce_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_IsSleeping);
    REDER_INTERNAL_CALL_SITE(icall::Rigidbody_AddExplosionForce_Injected);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ForceMode, "RederEngine", "ForceMode")
    REDER_ENUM_VALUE(Force);
    REDER_ENUM_VALUE(Impulse);
    REDER_ENUM_VALUE(VelocityChange);
    REDER_ENUM_VALUE(Acceleration);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(RederEngine::RigidbodyConstraints, "RederEngine", "RigidbodyConstraints")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(FreezePositionX);
    REDER_ENUM_VALUE(FreezePositionY);
    REDER_ENUM_VALUE(FreezePositionZ);
    REDER_ENUM_VALUE(FreezeRotationX);
    REDER_ENUM_VALUE(FreezeRotationY);
    REDER_ENUM_VALUE(FreezeRotationZ);
    REDER_ENUM_VALUE(FreezePosition);
    REDER_ENUM_VALUE(FreezeRotation);
    REDER_ENUM_VALUE(FreezeAll);
REDER_VALUE_TYPE_END()
