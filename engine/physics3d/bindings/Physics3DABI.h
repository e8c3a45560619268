// Internal calls of the 3D physics module and the records they pass by address. Calls on a
// component raise System.NullReferenceException for a null or destroyed receiver.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/MathABI.h"

namespace System
{
class Object;
class ArrayBase;
} // namespace System

namespace icall
{
struct ContactPointABI
{
    Vector3ABI point;
    Vector3ABI normal;
    int32_t thisCollider; // InstanceIDs, 0 when the collider is absent
    int32_t otherCollider;
    float separation;
};
static_assert(sizeof(ContactPointABI) == 36 && offsetof(ContactPointABI, thisCollider) == 24 && offsetof(ContactPointABI, separation) == 32);

// RederEngine.Collision's fields, which the engine writes in place after the 16-byte header.
struct CollisionFieldsABI
{
    Vector3ABI impulse;
    Vector3ABI relativeVelocity; // the other side's velocity minus the receiver's
    System::Object* rigidbody;   // the other side's, managed
    System::Object* collider;
    int32_t contactCount;
    System::ArrayBase* sharedContacts; // reuse mode: at least contactCount long
    System::ArrayBase* ownContacts;    // fresh mode: exactly contactCount long
    System::ArrayBase* cachedContacts; // what `contacts` answers, made on first request
};
inline constexpr size_t kCollisionFieldsOffsetABI = 16;
static_assert(sizeof(CollisionFieldsABI) == 72 && offsetof(CollisionFieldsABI, rigidbody) == 24 && offsetof(CollisionFieldsABI, contactCount) == 40 &&
              offsetof(CollisionFieldsABI, sharedContacts) == 48 && offsetof(CollisionFieldsABI, cachedContacts) == 64);

#define REDER_P3D_VALUE_GET(Class, Name, Type, ManagedType)                                                                              \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType "&)", void(System::Object* self, Type* result))
#define REDER_P3D_VALUE_SET(Class, Name, Type, ManagedType)                                                                              \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType "&)",                                      \
                            void(System::Object* self, const Type* value))
#define REDER_P3D_SCALAR_GET(Class, Name, Type)                                                                                          \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "()", Type(System::Object* self))
#define REDER_P3D_SCALAR_SET(Class, Name, Type, ManagedType)                                                                             \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType ")", void(System::Object* self, Type value))

// ---- RederEngine.Rigidbody
REDER_P3D_VALUE_GET(Rigidbody, get_velocity_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(Rigidbody, set_velocity_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_GET(Rigidbody, get_angularVelocity_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(Rigidbody, set_angularVelocity_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_SCALAR_GET(Rigidbody, get_mass, float);
REDER_P3D_SCALAR_SET(Rigidbody, set_mass, float, "System.Single");
REDER_P3D_SCALAR_GET(Rigidbody, get_isKinematic, bool);
REDER_P3D_SCALAR_SET(Rigidbody, set_isKinematic, bool, "System.Boolean");
REDER_P3D_SCALAR_GET(Rigidbody, get_constraints, int32_t);
REDER_P3D_SCALAR_SET(Rigidbody, set_constraints, int32_t, "RederEngine.RigidbodyConstraints");
REDER_P3D_VALUE_GET(Rigidbody, get_position_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(Rigidbody, set_position_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(Rigidbody, MovePosition_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(Rigidbody, MoveRotation_Injected, QuaternionABI, "RederEngine.Quaternion");
REDER_INTERNAL_CALL_ABI(Rigidbody_AddForce_Injected, "RederEngine.Rigidbody::AddForce_Injected", "(RederEngine.Vector3&,RederEngine.ForceMode)",
                        void(System::Object* self, const Vector3ABI* force, int32_t mode));
// Not one of the module's listed calls: scripts ask whether a body rests.
REDER_P3D_SCALAR_GET(Rigidbody, IsSleeping, bool);

// ---- RederEngine.Collider and its kinds
REDER_INTERNAL_CALL_ABI(Collider_get_attachedRigidbody, "RederEngine.Collider::get_attachedRigidbody", "()", System::Object*(System::Object* self));
REDER_P3D_SCALAR_SET(Collider, set_isTrigger, bool, "System.Boolean");
REDER_P3D_VALUE_GET(BoxCollider, get_center_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(BoxCollider, set_center_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_GET(BoxCollider, get_size_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(BoxCollider, set_size_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_SCALAR_SET(SphereCollider, set_radius, float, "System.Single");

// ---- RederEngine.ContactPoint (static): the collider, or null.
REDER_INTERNAL_CALL_ABI(ContactPoint_GetColliderByInstanceID, "RederEngine.ContactPoint::GetColliderByInstanceID", "(System.Int32)",
                        System::Object*(int32_t instanceID));

// ---- RederEngine.Physics (static)
REDER_INTERNAL_CALL_ABI(Physics_get_gravity_Injected, "RederEngine.Physics::get_gravity_Injected", "(RederEngine.Vector3&)", void(Vector3ABI* gravity));
// collider1, then collider2.
REDER_INTERNAL_CALL_ABI(Physics_IgnoreCollision, "RederEngine.Physics::IgnoreCollision", "(RederEngine.Collider,RederEngine.Collider,System.Boolean)",
                        void(System::Object* collider1, System::Object* collider2, bool ignore));
} // namespace icall
