// Internal calls of the 3D physics module and the records they pass by address. Calls on a
// component raise System.NullReferenceException for a null or destroyed receiver.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/bindings/CameraABI.h"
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

// The 44-byte hit record that native queries write and scripts read in place.
struct RaycastHitABI
{
    Vector3ABI point;
    Vector3ABI normal;
    uint32_t faceID;
    float distance;
    float u, v;
    int32_t collider; // InstanceID
};
static_assert(sizeof(RaycastHitABI) == 44 && offsetof(RaycastHitABI, faceID) == 24 && offsetof(RaycastHitABI, collider) == 40);
// min, max, bounciness, bounceMinVelocity, contactDistance: degrees and their speeds.
struct JointLimitsABI
{
    float min, max, bounciness, bounceMinVelocity, contactDistance;
};
static_assert(sizeof(JointLimitsABI) == 20);

struct PhysicsSceneABI
{
    int32_t handle;
};

#define REDER_P3D_SCENE "RederEngine.PhysicsScene&"
#define REDER_P3D_RAY "RederEngine.Ray&"
#define REDER_P3D_HIT "RederEngine.RaycastHit&"
#define REDER_P3D_QTI "RederEngine.QueryTriggerInteraction"

// ---- RederEngine.PhysicsScene (static): an unknown scene handle answers as a miss.
REDER_INTERNAL_CALL_ABI(PhysicsScene_Internal_RaycastTest_Injected, "RederEngine.PhysicsScene::Internal_RaycastTest_Injected",
                        "(" REDER_P3D_SCENE "," REDER_P3D_RAY ",System.Single,System.Int32," REDER_P3D_QTI ")",
                        bool(const PhysicsSceneABI* scene, const RayABI* ray, float distance, int32_t layerMask, int32_t interaction));
REDER_INTERNAL_CALL_ABI(PhysicsScene_Internal_Raycast_Injected, "RederEngine.PhysicsScene::Internal_Raycast_Injected",
                        "(" REDER_P3D_SCENE "," REDER_P3D_RAY ",System.Single," REDER_P3D_HIT ",System.Int32," REDER_P3D_QTI ")",
                        bool(const PhysicsSceneABI* scene, const RayABI* ray, float distance, RaycastHitABI* hit, int32_t layerMask, int32_t interaction));
// Writes at most results.Length hits into the array; answers how many.
REDER_INTERNAL_CALL_ABI(PhysicsScene_Internal_RaycastNonAlloc_Injected, "RederEngine.PhysicsScene::Internal_RaycastNonAlloc_Injected",
                        "(" REDER_P3D_SCENE "," REDER_P3D_RAY ",RederEngine.RaycastHit[],System.Single,System.Int32," REDER_P3D_QTI ")",
                        int32_t(const PhysicsSceneABI* scene, const RayABI* ray, System::ArrayBase* results, float distance, int32_t layerMask,
                                int32_t interaction));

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
REDER_INTERNAL_CALL_ABI(Rigidbody_AddExplosionForce_Injected, "RederEngine.Rigidbody::AddExplosionForce_Injected",
                        "(System.Single,RederEngine.Vector3&,System.Single,System.Single,RederEngine.ForceMode)",
                        void(System::Object* self, float force, const Vector3ABI* position, float radius, float upwardsModifier, int32_t mode));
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

REDER_P3D_VALUE_GET(Collider, get_bounds_Injected, BoundsABI, "RederEngine.Bounds");
REDER_INTERNAL_CALL_ABI(Collider_Raycast_Injected, "RederEngine.Collider::Raycast_Injected",
                        "(" REDER_P3D_RAY ",System.Single,System.Boolean&," REDER_P3D_HIT ")",
                        void(System::Object* self, const RayABI* ray, float distance, bool* hasHit, RaycastHitABI* hit));

// ---- RederEngine.Physics (static)
REDER_INTERNAL_CALL_ABI(Physics_get_defaultPhysicsScene_Injected, "RederEngine.Physics::get_defaultPhysicsScene_Injected", "(" REDER_P3D_SCENE ")",
                        void(PhysicsSceneABI* scene));
REDER_INTERNAL_CALL_ABI(Physics_Query_SphereCast_Injected, "RederEngine.Physics::Query_SphereCast_Injected",
                        "(" REDER_P3D_SCENE ",RederEngine.Vector3&,System.Single,RederEngine.Vector3&,System.Single," REDER_P3D_HIT
                        ",System.Int32," REDER_P3D_QTI ")",
                        bool(const PhysicsSceneABI* scene, const Vector3ABI* origin, float radius, const Vector3ABI* direction, float distance,
                             RaycastHitABI* hit, int32_t layerMask, int32_t interaction));
// New arrays, never null.
REDER_INTERNAL_CALL_ABI(Physics_Internal_RaycastAll_Injected, "RederEngine.Physics::Internal_RaycastAll_Injected",
                        "(" REDER_P3D_SCENE "," REDER_P3D_RAY ",System.Single,System.Int32," REDER_P3D_QTI ")",
                        System::ArrayBase*(const PhysicsSceneABI* scene, const RayABI* ray, float distance, int32_t layerMask, int32_t interaction));
REDER_INTERNAL_CALL_ABI(Physics_OverlapSphere_Internal_Injected, "RederEngine.Physics::OverlapSphere_Internal_Injected",
                        "(" REDER_P3D_SCENE ",RederEngine.Vector3&,System.Single,System.Int32," REDER_P3D_QTI ")",
                        System::ArrayBase*(const PhysicsSceneABI* scene, const Vector3ABI* position, float radius, int32_t layerMask,
                                           int32_t interaction));
REDER_INTERNAL_CALL_ABI(Physics_get_gravity_Injected, "RederEngine.Physics::get_gravity_Injected", "(RederEngine.Vector3&)", void(Vector3ABI* gravity));
// collider1, then collider2.
REDER_INTERNAL_CALL_ABI(Physics_IgnoreCollision, "RederEngine.Physics::IgnoreCollision", "(RederEngine.Collider,RederEngine.Collider,System.Boolean)",
                        void(System::Object* collider1, System::Object* collider2, bool ignore));

// ---- RederEngine.Joint and RederEngine.HingeJoint
REDER_INTERNAL_CALL_ABI(Joint_get_connectedBody, "RederEngine.Joint::get_connectedBody", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Joint_set_connectedBody, "RederEngine.Joint::set_connectedBody", "(RederEngine.Rigidbody)",
                        void(System::Object* self, System::Object* body));
REDER_P3D_VALUE_SET(Joint, set_axis_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_GET(Joint, get_connectedAnchor_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_VALUE_SET(Joint, set_connectedAnchor_Injected, Vector3ABI, "RederEngine.Vector3");
REDER_P3D_SCALAR_SET(Joint, set_enableCollision, bool, "System.Boolean");
REDER_P3D_VALUE_SET(HingeJoint, set_limits_Injected, JointLimitsABI, "RederEngine.JointLimits");
REDER_P3D_SCALAR_SET(HingeJoint, set_useLimits, bool, "System.Boolean");
} // namespace icall
