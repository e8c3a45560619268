// Internal calls of the 2D physics module and the records they pass by address. Calls on a
// component raise System.NullReferenceException (empty message) for a null or destroyed receiver;
// object arguments named in the comments raise System.ArgumentNullException instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
class ArrayBase;
} // namespace System

namespace icall
{
struct PhysicsScene2DABI
{
    int32_t handle;
};
struct RaycastHit2DABI
{
    Vector2ABI centroid;
    Vector2ABI point;
    Vector2ABI normal;
    float distance;
    float fraction;
    int32_t collider; // InstanceID, 0 for none
};
struct ContactFilter2DABI
{
    bool m_UseTriggers;
    bool m_UseLayerMask;
    bool m_UseDepth;
    bool m_UseOutsideDepth;
    bool m_UseNormalAngle;
    bool m_UseOutsideNormalAngle;
    int32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    float m_MinNormalAngle;
    float m_MaxNormalAngle;
};
struct ContactPoint2DABI
{
    Vector2ABI point;
    Vector2ABI normal;
    Vector2ABI relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t collider;
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    int32_t enabled;
};
struct JointMotor2DABI
{
    float m_MotorSpeed;
    float m_MaximumMotorForce;
};
struct JointAngleLimits2DABI
{
    float m_LowerAngle;
    float m_UpperAngle;
};
struct JointTranslationLimits2DABI
{
    float m_LowerTranslation;
    float m_UpperTranslation;
};

static_assert(sizeof(BoundsABI) == 24 && sizeof(PhysicsScene2DABI) == 4);
static_assert(sizeof(RaycastHit2DABI) == 36 && offsetof(RaycastHit2DABI, point) == 8 && offsetof(RaycastHit2DABI, normal) == 16 &&
              offsetof(RaycastHit2DABI, distance) == 24 && offsetof(RaycastHit2DABI, fraction) == 28 && offsetof(RaycastHit2DABI, collider) == 32);
static_assert(sizeof(ContactFilter2DABI) == 28 && offsetof(ContactFilter2DABI, m_UseOutsideNormalAngle) == 5 &&
              offsetof(ContactFilter2DABI, m_LayerMask) == 8 && offsetof(ContactFilter2DABI, m_MinDepth) == 12 &&
              offsetof(ContactFilter2DABI, m_MaxDepth) == 16 && offsetof(ContactFilter2DABI, m_MinNormalAngle) == 20 &&
              offsetof(ContactFilter2DABI, m_MaxNormalAngle) == 24);
static_assert(sizeof(ContactPoint2DABI) == 56 && offsetof(ContactPoint2DABI, relativeVelocity) == 16 &&
              offsetof(ContactPoint2DABI, separation) == 24 && offsetof(ContactPoint2DABI, tangentImpulse) == 32 &&
              offsetof(ContactPoint2DABI, collider) == 36 && offsetof(ContactPoint2DABI, otherRigidbody) == 48 &&
              offsetof(ContactPoint2DABI, enabled) == 52);
static_assert(sizeof(JointMotor2DABI) == 8 && sizeof(JointAngleLimits2DABI) == 8 && sizeof(JointTranslationLimits2DABI) == 8);

// RederEngine.Collision2D's fields, which the physics manager writes in place after the 16-byte
// object header; the managed class and the engine's report record are both checked against it.
struct Collision2DFieldsABI
{
    int32_t collider; // InstanceIDs, 0 for none
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    Vector2ABI relativeVelocity;
    int32_t enabled;
    int32_t contactCount;
    System::ArrayBase* sharedContacts;
    System::ArrayBase* ownContacts;
};
inline constexpr size_t kCollision2DFieldsOffsetABI = 16;
static_assert(sizeof(Collision2DFieldsABI) == 48 && offsetof(Collision2DFieldsABI, relativeVelocity) == 16 &&
              offsetof(Collision2DFieldsABI, enabled) == 24 && offsetof(Collision2DFieldsABI, contactCount) == 28 &&
              offsetof(Collision2DFieldsABI, sharedContacts) == 32 && offsetof(Collision2DFieldsABI, ownContacts) == 40);

// Parameter texts of the signatures.
#define REDER_P2D_SCENE "RederEngine.PhysicsScene2D&"
#define REDER_P2D_V2 "RederEngine.Vector2&"
#define REDER_P2D_V3 "RederEngine.Vector3&"
#define REDER_P2D_FILTER "RederEngine.ContactFilter2D&"
#define REDER_P2D_HIT "RederEngine.RaycastHit2D&"

// ---- RederEngine.PhysicsScene2D: an unknown scene handle answers as a miss.
REDER_INTERNAL_CALL_ABI(PhysicsScene2D_Raycast_Internal_Injected, "RederEngine.PhysicsScene2D::Raycast_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 "," REDER_P2D_V2 ",System.Single," REDER_P2D_FILTER "," REDER_P2D_HIT ")",
                        void(const PhysicsScene2DABI* scene, const Vector2ABI* origin, const Vector2ABI* direction, float distance,
                             const ContactFilter2DABI* filter, RaycastHit2DABI* hit));
// Writes at most results.Length hits straight into the array; answers how many.
REDER_INTERNAL_CALL_ABI(PhysicsScene2D_RaycastNonAlloc_Internal_Injected, "RederEngine.PhysicsScene2D::RaycastNonAlloc_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 "," REDER_P2D_V2 ",System.Single," REDER_P2D_FILTER ",RederEngine.RaycastHit2D[])",
                        int32_t(const PhysicsScene2DABI* scene, const Vector2ABI* origin, const Vector2ABI* direction, float distance,
                                const ContactFilter2DABI* filter, System::ArrayBase* results));
REDER_INTERNAL_CALL_ABI(PhysicsScene2D_CircleCast_Internal_Injected, "RederEngine.PhysicsScene2D::CircleCast_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 ",System.Single," REDER_P2D_V2 ",System.Single," REDER_P2D_FILTER "," REDER_P2D_HIT ")",
                        void(const PhysicsScene2DABI* scene, const Vector2ABI* origin, float radius, const Vector2ABI* direction, float distance,
                             const ContactFilter2DABI* filter, RaycastHit2DABI* hit));
REDER_INTERNAL_CALL_ABI(PhysicsScene2D_GetRayIntersectionNonAlloc_Internal_Injected,
                        "RederEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V3 "," REDER_P2D_V3 ",System.Single,System.Int32,RederEngine.RaycastHit2D[])",
                        int32_t(const PhysicsScene2DABI* scene, const Vector3ABI* origin, const Vector3ABI* direction, float distance, int32_t layerMask,
                                System::ArrayBase* results));
REDER_INTERNAL_CALL_ABI(PhysicsScene2D_OverlapPoint_Internal_Injected, "RederEngine.PhysicsScene2D::OverlapPoint_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 "," REDER_P2D_FILTER ")",
                        System::Object*(const PhysicsScene2DABI* scene, const Vector2ABI* point, const ContactFilter2DABI* filter));
REDER_INTERNAL_CALL_ABI(PhysicsScene2D_OverlapCircle_Internal_Injected, "RederEngine.PhysicsScene2D::OverlapCircle_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 ",System.Single," REDER_P2D_FILTER ")",
                        System::Object*(const PhysicsScene2DABI* scene, const Vector2ABI* point, float radius, const ContactFilter2DABI* filter));

// ---- RederEngine.Physics2D
REDER_INTERNAL_CALL_ABI(Physics2D_get_defaultPhysicsScene_Injected, "RederEngine.Physics2D::get_defaultPhysicsScene_Injected", "(" REDER_P2D_SCENE ")",
                        void(PhysicsScene2DABI* scene));
REDER_INTERNAL_CALL_ABI(Physics2D_get_gravity_Injected, "RederEngine.Physics2D::get_gravity_Injected", "(" REDER_P2D_V2 ")", void(Vector2ABI* gravity));
REDER_INTERNAL_CALL_ABI(Physics2D_get_queriesHitTriggers, "RederEngine.Physics2D::get_queriesHitTriggers", "()", bool());
REDER_INTERNAL_CALL_ABI(Physics2D_set_queriesHitTriggers, "RederEngine.Physics2D::set_queriesHitTriggers", "(System.Boolean)", void(bool value));
REDER_INTERNAL_CALL_ABI(Physics2D_get_queriesStartInColliders, "RederEngine.Physics2D::get_queriesStartInColliders", "()", bool());
REDER_INTERNAL_CALL_ABI(Physics2D_set_queriesStartInColliders, "RederEngine.Physics2D::set_queriesStartInColliders", "(System.Boolean)", void(bool value));
REDER_INTERNAL_CALL_ABI(Physics2D_get_linearSleepTolerance, "RederEngine.Physics2D::get_linearSleepTolerance", "()", float());
REDER_INTERNAL_CALL_ABI(Physics2D_get_angularSleepTolerance, "RederEngine.Physics2D::get_angularSleepTolerance", "()", float());
// collider1, then collider2.
REDER_INTERNAL_CALL_ABI(Physics2D_IgnoreCollision, "RederEngine.Physics2D::IgnoreCollision",
                        "(RederEngine.Collider2D,RederEngine.Collider2D,System.Boolean)",
                        void(System::Object* collider1, System::Object* collider2, bool ignore));
REDER_INTERNAL_CALL_ABI(Physics2D_IgnoreLayerCollision_Internal, "RederEngine.Physics2D::IgnoreLayerCollision_Internal",
                        "(System.Int32,System.Int32,System.Boolean)", void(int32_t layer1, int32_t layer2, bool ignore));
REDER_INTERNAL_CALL_ABI(Physics2D_GetIgnoreLayerCollision_Internal, "RederEngine.Physics2D::GetIgnoreLayerCollision_Internal",
                        "(System.Int32,System.Int32)", bool(int32_t layer1, int32_t layer2));
// New arrays, never null.
REDER_INTERNAL_CALL_ABI(Physics2D_GetRayIntersectionAll_Internal_Injected, "RederEngine.Physics2D::GetRayIntersectionAll_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V3 "," REDER_P2D_V3 ",System.Single,System.Int32)",
                        System::ArrayBase*(const PhysicsScene2DABI* scene, const Vector3ABI* origin, const Vector3ABI* direction, float distance,
                                           int32_t layerMask));
REDER_INTERNAL_CALL_ABI(Physics2D_OverlapPointAll_Internal_Injected, "RederEngine.Physics2D::OverlapPointAll_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 "," REDER_P2D_FILTER ")",
                        System::ArrayBase*(const PhysicsScene2DABI* scene, const Vector2ABI* point, const ContactFilter2DABI* filter));
REDER_INTERNAL_CALL_ABI(Physics2D_OverlapCircleAll_Internal_Injected, "RederEngine.Physics2D::OverlapCircleAll_Internal_Injected",
                        "(" REDER_P2D_SCENE "," REDER_P2D_V2 ",System.Single," REDER_P2D_FILTER ")",
                        System::ArrayBase*(const PhysicsScene2DABI* scene, const Vector2ABI* point, float radius, const ContactFilter2DABI* filter));
// rigidbody; at most contacts.Length points.
REDER_INTERNAL_CALL_ABI(Physics2D_GetRigidbodyContacts_Injected, "RederEngine.Physics2D::GetRigidbodyContacts_Injected",
                        "(RederEngine.Rigidbody2D," REDER_P2D_FILTER ",RederEngine.ContactPoint2D[])",
                        int32_t(System::Object* rigidbody, const ContactFilter2DABI* filter, System::ArrayBase* contacts));
// The same for one collider's own pairs.
REDER_INTERNAL_CALL_ABI(Physics2D_GetColliderContacts_Injected, "RederEngine.Physics2D::GetColliderContacts_Injected",
                        "(RederEngine.Collider2D," REDER_P2D_FILTER ",RederEngine.ContactPoint2D[])",
                        int32_t(System::Object* collider, const ContactFilter2DABI* filter, System::ArrayBase* contacts));

// ---- Component calls of one shape: self plus one value.
#define REDER_P2D_VALUE_GET(Class, Name, Type, ManagedType)                                                                              \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType "&)", void(System::Object* self, Type* result))
#define REDER_P2D_VALUE_SET(Class, Name, Type, ManagedType)                                                                              \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType "&)",                                      \
                            void(System::Object* self, const Type* value))
#define REDER_P2D_SCALAR_GET(Class, Name, Type)                                                                                          \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "()", Type(System::Object* self))
#define REDER_P2D_SCALAR_SET(Class, Name, Type, ManagedType)                                                                             \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType ")", void(System::Object* self, Type value))
#define REDER_P2D_MAP(Class, Name)                                                                                                       \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(RederEngine.Vector2&,RederEngine.Vector2&)",             \
                            void(System::Object* self, const Vector2ABI* value, Vector2ABI* result))

// ---- RederEngine.Rigidbody2D
REDER_P2D_VALUE_GET(Rigidbody2D, get_position_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_GET(Rigidbody2D, get_velocity_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_GET(Rigidbody2D, get_worldCenterOfMass_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(Rigidbody2D, set_position_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(Rigidbody2D, set_velocity_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(Rigidbody2D, MovePosition_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(Rigidbody2D, set_centerOfMass_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_SCALAR_GET(Rigidbody2D, get_rotation, float);
REDER_P2D_SCALAR_GET(Rigidbody2D, get_angularVelocity, float);
REDER_P2D_SCALAR_SET(Rigidbody2D, set_rotation, float, "System.Single");
REDER_P2D_SCALAR_SET(Rigidbody2D, MoveRotation, float, "System.Single");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_angularVelocity, float, "System.Single");
REDER_P2D_SCALAR_GET(Rigidbody2D, get_mass, float);
REDER_P2D_SCALAR_GET(Rigidbody2D, get_drag, float);
REDER_P2D_SCALAR_GET(Rigidbody2D, get_angularDrag, float);
REDER_P2D_SCALAR_GET(Rigidbody2D, get_gravityScale, float);
REDER_P2D_SCALAR_SET(Rigidbody2D, set_mass, float, "System.Single");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_drag, float, "System.Single");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_angularDrag, float, "System.Single");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_gravityScale, float, "System.Single");
REDER_P2D_SCALAR_GET(Rigidbody2D, get_bodyType, int32_t);
REDER_P2D_SCALAR_GET(Rigidbody2D, get_constraints, int32_t);
REDER_P2D_SCALAR_GET(Rigidbody2D, get_interpolation, int32_t);
REDER_P2D_SCALAR_SET(Rigidbody2D, set_bodyType, int32_t, "RederEngine.RigidbodyType2D");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_constraints, int32_t, "RederEngine.RigidbodyConstraints2D");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_interpolation, int32_t, "RederEngine.RigidbodyInterpolation2D");
REDER_P2D_SCALAR_SET(Rigidbody2D, set_freezeRotation, bool, "System.Boolean");
REDER_P2D_SCALAR_GET(Rigidbody2D, get_simulated, bool);
REDER_P2D_SCALAR_SET(Rigidbody2D, set_simulated, bool, "System.Boolean");
REDER_P2D_SCALAR_GET(Rigidbody2D, IsSleeping, bool);
REDER_P2D_SCALAR_GET(Rigidbody2D, IsAwake, bool);
REDER_INTERNAL_CALL_ABI(Rigidbody2D_WakeUp, "RederEngine.Rigidbody2D::WakeUp", "()", void(System::Object* self));
// collider (after self).
REDER_INTERNAL_CALL_ABI(Rigidbody2D_IsTouching, "RederEngine.Rigidbody2D::IsTouching", "(RederEngine.Collider2D)",
                        bool(System::Object* self, System::Object* collider));
REDER_INTERNAL_CALL_ABI(Rigidbody2D_AddForce_Injected, "RederEngine.Rigidbody2D::AddForce_Injected", "(RederEngine.Vector2&,RederEngine.ForceMode2D)",
                        void(System::Object* self, const Vector2ABI* force, int32_t mode));
REDER_INTERNAL_CALL_ABI(Rigidbody2D_AddForceAtPosition_Injected, "RederEngine.Rigidbody2D::AddForceAtPosition_Injected",
                        "(RederEngine.Vector2&,RederEngine.Vector2&,RederEngine.ForceMode2D)",
                        void(System::Object* self, const Vector2ABI* force, const Vector2ABI* position, int32_t mode));
REDER_INTERNAL_CALL_ABI(Rigidbody2D_AddTorque, "RederEngine.Rigidbody2D::AddTorque", "(System.Single,RederEngine.ForceMode2D)",
                        void(System::Object* self, float torque, int32_t mode));
REDER_P2D_MAP(Rigidbody2D, GetPoint_Injected);
REDER_P2D_MAP(Rigidbody2D, GetRelativePoint_Injected);
REDER_P2D_MAP(Rigidbody2D, GetVector_Injected);
REDER_P2D_MAP(Rigidbody2D, GetRelativeVector_Injected);
REDER_P2D_MAP(Rigidbody2D, GetPointVelocity_Injected);
REDER_P2D_MAP(Rigidbody2D, GetRelativePointVelocity_Injected);

// ---- Colliders
REDER_P2D_SCALAR_GET(Collider2D, get_isTrigger, bool);
REDER_P2D_SCALAR_SET(Collider2D, set_isTrigger, bool, "System.Boolean");
REDER_P2D_VALUE_GET(Collider2D, get_offset_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(Collider2D, set_offset_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_SCALAR_GET(Collider2D, get_attachedRigidbody, System::Object*);
REDER_P2D_VALUE_GET(Collider2D, get_bounds_Injected, BoundsABI, "RederEngine.Bounds");
// A null or destroyed material passes 0.
REDER_P2D_SCALAR_SET(Collider2D, set_sharedMaterial, System::Object*, "RederEngine.PhysicsMaterial2D");
REDER_INTERNAL_CALL_ABI(Collider2D_OverlapPoint_Injected, "RederEngine.Collider2D::OverlapPoint_Injected", "(RederEngine.Vector2&)",
                        bool(System::Object* self, const Vector2ABI* point));
REDER_P2D_SCALAR_SET(CircleCollider2D, set_radius, float, "System.Single");
REDER_P2D_VALUE_GET(BoxCollider2D, get_size_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(BoxCollider2D, set_size_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_SCALAR_GET(PolygonCollider2D, get_points, System::ArrayBase*);
// A null array is an empty point list.
REDER_P2D_SCALAR_SET(PolygonCollider2D, set_points, System::ArrayBase*, "RederEngine.Vector2[]");
REDER_P2D_SCALAR_SET(PolygonCollider2D, set_pathCount, int32_t, "System.Int32");
REDER_INTERNAL_CALL_ABI(PolygonCollider2D_SetPath_Internal, "RederEngine.PolygonCollider2D::SetPath_Internal", "(System.Int32,RederEngine.Vector2[])",
                        void(System::Object* self, int32_t index, System::ArrayBase* points));

// ---- Joints
// Null when the stored body is 0 or names no live object.
REDER_P2D_SCALAR_GET(Joint2D, get_connectedBody, System::Object*);
// A null or destroyed body passes 0.
REDER_P2D_SCALAR_SET(Joint2D, set_connectedBody, System::Object*, "RederEngine.Rigidbody2D");
REDER_P2D_SCALAR_SET(Joint2D, set_enableCollision, bool, "System.Boolean");
REDER_INTERNAL_CALL_ABI(Joint2D_GetReactionForce_Injected, "RederEngine.Joint2D::GetReactionForce_Injected", "(System.Single,RederEngine.Vector2&)",
                        void(System::Object* self, float timeStep, Vector2ABI* result));
REDER_P2D_VALUE_GET(AnchoredJoint2D, get_anchor_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_GET(AnchoredJoint2D, get_connectedAnchor_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(AnchoredJoint2D, set_anchor_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_VALUE_SET(AnchoredJoint2D, set_connectedAnchor_Injected, Vector2ABI, "RederEngine.Vector2");
REDER_P2D_SCALAR_SET(AnchoredJoint2D, set_autoConfigureConnectedAnchor, bool, "System.Boolean");
REDER_P2D_SCALAR_SET(SpringJoint2D, set_autoConfigureDistance, bool, "System.Boolean");
REDER_P2D_SCALAR_SET(SpringJoint2D, set_distance, float, "System.Single");
REDER_P2D_SCALAR_SET(SpringJoint2D, set_dampingRatio, float, "System.Single");
REDER_P2D_SCALAR_SET(SpringJoint2D, set_frequency, float, "System.Single");
REDER_P2D_SCALAR_SET(HingeJoint2D, set_useMotor, bool, "System.Boolean");
REDER_P2D_SCALAR_SET(HingeJoint2D, set_useLimits, bool, "System.Boolean");
REDER_P2D_VALUE_GET(HingeJoint2D, get_motor_Injected, JointMotor2DABI, "RederEngine.JointMotor2D");
REDER_P2D_VALUE_SET(HingeJoint2D, set_motor_Injected, JointMotor2DABI, "RederEngine.JointMotor2D");
REDER_P2D_VALUE_GET(HingeJoint2D, get_limits_Injected, JointAngleLimits2DABI, "RederEngine.JointAngleLimits2D");
REDER_P2D_VALUE_SET(HingeJoint2D, set_limits_Injected, JointAngleLimits2DABI, "RederEngine.JointAngleLimits2D");
REDER_P2D_SCALAR_GET(HingeJoint2D, get_jointAngle, float);
REDER_P2D_SCALAR_GET(HingeJoint2D, get_jointSpeed, float);
REDER_P2D_SCALAR_SET(SliderJoint2D, set_autoConfigureAngle, bool, "System.Boolean");
REDER_P2D_SCALAR_SET(SliderJoint2D, set_angle, float, "System.Single");
REDER_P2D_SCALAR_SET(SliderJoint2D, set_useMotor, bool, "System.Boolean");
REDER_P2D_SCALAR_SET(SliderJoint2D, set_useLimits, bool, "System.Boolean");
REDER_P2D_VALUE_GET(SliderJoint2D, get_motor_Injected, JointMotor2DABI, "RederEngine.JointMotor2D");
REDER_P2D_VALUE_SET(SliderJoint2D, set_motor_Injected, JointMotor2DABI, "RederEngine.JointMotor2D");
REDER_P2D_VALUE_GET(SliderJoint2D, get_limits_Injected, JointTranslationLimits2DABI, "RederEngine.JointTranslationLimits2D");
REDER_P2D_VALUE_SET(SliderJoint2D, set_limits_Injected, JointTranslationLimits2DABI, "RederEngine.JointTranslationLimits2D");
REDER_P2D_SCALAR_GET(SliderJoint2D, get_jointTranslation, float);
REDER_P2D_SCALAR_GET(SliderJoint2D, get_jointSpeed, float);

// ---- RederEngine.PhysicsMaterial2D
REDER_P2D_SCALAR_GET(PhysicsMaterial2D, get_friction, float);

#undef REDER_P2D_VALUE_GET
#undef REDER_P2D_VALUE_SET
#undef REDER_P2D_SCALAR_GET
#undef REDER_P2D_SCALAR_SET
#undef REDER_P2D_MAP
#undef REDER_P2D_SCENE
#undef REDER_P2D_V2
#undef REDER_P2D_V3
#undef REDER_P2D_FILTER
#undef REDER_P2D_HIT
} // namespace icall
