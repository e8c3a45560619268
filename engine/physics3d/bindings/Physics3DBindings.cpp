#include "engine/physics3d/bindings/Physics3DBindings.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <vector>
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/HingeJoint.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace physics3d_bindings
{
using namespace icall;

Vector3f In(const Vector3ABI* value) { return std::bit_cast<Vector3f>(*value); }
Quaternionf In(const QuaternionABI* value) { return std::bit_cast<Quaternionf>(*value); }
void Out(Vector3ABI* out, const Vector3f& value) { *out = std::bit_cast<Vector3ABI>(value); }

Rigidbody& Body(System::Object* self) { return GetNativeSelf<Rigidbody>(self); }
void GetVelocity(System::Object* self, Vector3ABI* result) { Out(result, Body(self).GetVelocity()); }
void SetVelocity(System::Object* self, const Vector3ABI* value) { Body(self).SetVelocity(In(value)); }
void GetAngularVelocity(System::Object* self, Vector3ABI* result) { Out(result, Body(self).GetAngularVelocity()); }
void SetAngularVelocity(System::Object* self, const Vector3ABI* value) { Body(self).SetAngularVelocity(In(value)); }
float GetMass(System::Object* self) { return Body(self).GetMass(); }
void SetMass(System::Object* self, float value) { Body(self).SetMass(value); }
bool GetIsKinematic(System::Object* self) { return Body(self).GetIsKinematic(); }
void SetIsKinematic(System::Object* self, bool value) { Body(self).SetIsKinematic(value); }
int32_t GetConstraints(System::Object* self) { return Body(self).GetConstraints(); }
void SetConstraints(System::Object* self, int32_t value) { Body(self).SetConstraints(value); }
void GetPosition(System::Object* self, Vector3ABI* result) { Out(result, Body(self).GetPosition()); }
void SetPosition(System::Object* self, const Vector3ABI* value) { Body(self).SetPosition(In(value), true, false); }
void MovePosition(System::Object* self, const Vector3ABI* value) { Body(self).MovePosition(In(value)); }
void MoveRotation(System::Object* self, const QuaternionABI* value) { Body(self).MoveRotation(In(value)); }
void AddForce(System::Object* self, const Vector3ABI* force, int32_t mode) { Body(self).AddForce(In(force), mode); }
bool IsSleeping(System::Object* self) { return Body(self).IsSleeping(); }
void AddExplosionForce(System::Object* self, float force, const Vector3ABI* position, float radius, float upwardsModifier, int32_t mode)
{
    Body(self).AddExplosionForce(force, In(position), radius, upwardsModifier, mode);
}

Collider& ColliderOf(System::Object* self) { return GetNativeSelf<Collider>(self); }
System::Object* FindAttachedRigidbody(System::Object* self) { return ToManaged(ColliderOf(self).GetRigidbody()); }
void SetIsTrigger(System::Object* self, bool value) { ColliderOf(self).SetIsTrigger(value); }
void GetBounds(System::Object* self, BoundsABI* result)
{
    const AABB bounds = ColliderOf(self).GetBounds();
    result->center = std::bit_cast<Vector3ABI>(bounds.m_Center);
    result->extents = std::bit_cast<Vector3ABI>(bounds.m_Extent);
}
void GetBoxCenter(System::Object* self, Vector3ABI* result) { Out(result, GetNativeSelf<BoxCollider>(self).GetCenter()); }
void SetBoxCenter(System::Object* self, const Vector3ABI* value) { GetNativeSelf<BoxCollider>(self).SetCenter(In(value)); }
void GetBoxSize(System::Object* self, Vector3ABI* result) { Out(result, GetNativeSelf<BoxCollider>(self).GetSize()); }
void SetBoxSize(System::Object* self, const Vector3ABI* value) { GetNativeSelf<BoxCollider>(self).SetSize(In(value)); }
void SetSphereRadius(System::Object* self, float value) { GetNativeSelf<SphereCollider>(self).SetRadius(value); }

System::Object* GetColliderByInstanceID(int32_t instanceID)
{
    // Loads the object when it is not loaded yet; anything but a collider answers null.
    System::Object* managed = GetManagedObjectForInstanceID(instanceID);
    return dynamic_cast<Collider*>(FindRegisteredObject(instanceID)) != nullptr ? managed : nullptr;
}

void GetGravity(Vector3ABI* gravity)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Out(gravity, manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0));
}

void IgnoreCollision(System::Object* collider1, System::Object* collider2, bool ignore)
{
    Collider& first = ColliderOf(collider1);
    Collider& second = ColliderOf(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(first, second, ignore);
}
static_assert(sizeof(RaycastHit) == sizeof(RaycastHitABI) && offsetof(RaycastHit, collider) == offsetof(RaycastHitABI, collider) &&
              offsetof(RaycastHit, distance) == offsetof(RaycastHitABI, distance) && offsetof(RaycastHit, textureCoord) == offsetof(RaycastHitABI, u));

void OutHit(RaycastHitABI* out, const RaycastHit& hit) { std::memcpy(out, &hit, sizeof(hit)); }

bool SceneRaycastTest(const PhysicsSceneABI* scene, const RayABI* ray, float distance, int32_t layerMask, int32_t interaction)
{
    return PhysicsQuery::RaycastTest(scene->handle, In(&ray->origin), In(&ray->direction), distance, layerMask, interaction);
}

bool SceneRaycast(const PhysicsSceneABI* scene, const RayABI* ray, float distance, RaycastHitABI* out, int32_t layerMask, int32_t interaction)
{
    RaycastHit hit;
    if (!PhysicsQuery::Raycast(scene->handle, In(&ray->origin), In(&ray->direction), hit, distance, layerMask, interaction))
        return false;
    OutHit(out, hit);
    return true;
}

// Filled only up to the array's own length.
int32_t SceneRaycastNonAlloc(const PhysicsSceneABI* scene, const RayABI* ray, System::ArrayBase* results, float distance, int32_t layerMask,
                             int32_t interaction)
{
    RequireArgument(results, "results");
    const int32_t length = int32_t(ManagedArrayLength(results));
    if (length == 0)
        return 0;
    std::vector<RaycastHit> hits(static_cast<size_t>(length));
    const int32_t count =
        PhysicsQuery::RaycastNonAlloc(scene->handle, In(&ray->origin), In(&ray->direction), hits.data(), length, distance, layerMask, interaction);
    for (int32_t i = 0; i < count; ++i)
        OutHit(static_cast<RaycastHitABI*>(ManagedArrayElementAddress(results, i, int32_t(sizeof(RaycastHitABI)))), hits[size_t(i)]);
    return count;
}

void ColliderRaycast(System::Object* self, const RayABI* ray, float distance, bool* hasHit, RaycastHitABI* out)
{
    RaycastHit hit;
    *hasHit = ColliderOf(self).Raycast(In(&ray->origin), In(&ray->direction), hit, distance);
    if (*hasHit)
        OutHit(out, hit);
}

void GetDefaultPhysicsScene(PhysicsSceneABI* scene)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    scene->handle = manager != nullptr ? manager->GetDefaultPhysicsSceneHandle() : -1;
}

bool SphereCast(const PhysicsSceneABI* scene, const Vector3ABI* origin, float radius, const Vector3ABI* direction, float distance, RaycastHitABI* out,
                int32_t layerMask, int32_t interaction)
{
    RaycastHit hit;
    if (!PhysicsQuery::SphereCast(scene->handle, In(origin), radius, In(direction), distance, hit, layerMask, interaction))
        return false;
    OutHit(out, hit);
    return true;
}

System::ArrayBase* RaycastAll(const PhysicsSceneABI* scene, const RayABI* ray, float distance, int32_t layerMask, int32_t interaction)
{
    const std::vector<RaycastHit> hits = PhysicsQuery::RaycastAll(scene->handle, In(&ray->origin), In(&ray->direction), distance, layerMask, interaction);
    ManagedClass* hitClass = FindManagedClassOrLogError("RederEngine.PhysicsModule.dll", "RederEngine", "RaycastHit");
    if (hitClass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::ArrayBase* array = NewManagedArray(hitClass, uint32_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        OutHit(static_cast<RaycastHitABI*>(ManagedArrayElementAddress(array, int32_t(i), int32_t(sizeof(RaycastHitABI)))), hits[i]);
    return array;
}

System::ArrayBase* OverlapSphere(const PhysicsSceneABI* scene, const Vector3ABI* position, float radius, int32_t layerMask, int32_t interaction)
{
    const std::vector<Collider*> colliders = PhysicsQuery::OverlapSphere(scene->handle, In(position), radius, layerMask, interaction);
    ManagedClass* colliderClass = GetManagedClassForNativeType(TypeOf<Collider>());
    if (colliderClass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::ArrayBase* array = NewManagedArray(colliderClass, uint32_t(colliders.size()));
    for (size_t i = 0; i < colliders.size(); ++i)
        ManagedArraySetElement(array, int32_t(i), GetOrCreateManagedObject(colliders[i]));
    return array;
}

Joint& JointOf(System::Object* self) { return GetNativeSelf<Joint>(self); }
System::Object* GetConnectedBody(System::Object* self) { return ToManaged(JointOf(self).GetConnectedBody()); }
void SetConnectedBody(System::Object* self, System::Object* body)
{
    Joint& joint = JointOf(self);
    const auto* native = body != nullptr ? static_cast<const Object*>(GetCachedPtr(body)) : nullptr;
    joint.SetConnectedBody(native != nullptr ? native->GetInstanceID() : 0);
}
void SetAxis(System::Object* self, const Vector3ABI* value) { JointOf(self).SetAxis(In(value)); }
void GetConnectedAnchor(System::Object* self, Vector3ABI* result) { Out(result, JointOf(self).GetConnectedAnchor()); }
void SetConnectedAnchor(System::Object* self, const Vector3ABI* value) { JointOf(self).SetConnectedAnchor(In(value)); }
void SetEnableCollision(System::Object* self, bool value) { JointOf(self).SetEnableCollision(value); }
void SetHingeLimits(System::Object* self, const JointLimitsABI* value)
{
    GetNativeSelf<HingeJoint>(self).SetLimits({value->min, value->max, value->bounciness, value->bounceMinVelocity, value->contactDistance});
}
void SetHingeUseLimits(System::Object* self, bool value) { GetNativeSelf<HingeJoint>(self).SetUseLimits(value); }
} // namespace physics3d_bindings

void RegisterRigidbodyInternalCalls()
{
    using namespace physics3d_bindings;
    RegisterInternalCall<icall::Rigidbody_get_velocity_Injected>(&GetVelocity);
    RegisterInternalCall<icall::Rigidbody_set_velocity_Injected>(&SetVelocity);
    RegisterInternalCall<icall::Rigidbody_get_angularVelocity_Injected>(&GetAngularVelocity);
    RegisterInternalCall<icall::Rigidbody_set_angularVelocity_Injected>(&SetAngularVelocity);
    RegisterInternalCall<icall::Rigidbody_get_mass>(&GetMass);
    RegisterInternalCall<icall::Rigidbody_set_mass>(&SetMass);
    RegisterInternalCall<icall::Rigidbody_get_isKinematic>(&GetIsKinematic);
    RegisterInternalCall<icall::Rigidbody_set_isKinematic>(&SetIsKinematic);
    RegisterInternalCall<icall::Rigidbody_get_constraints>(&GetConstraints);
    RegisterInternalCall<icall::Rigidbody_set_constraints>(&SetConstraints);
    RegisterInternalCall<icall::Rigidbody_get_position_Injected>(&GetPosition);
    RegisterInternalCall<icall::Rigidbody_set_position_Injected>(&SetPosition);
    RegisterInternalCall<icall::Rigidbody_MovePosition_Injected>(&MovePosition);
    RegisterInternalCall<icall::Rigidbody_MoveRotation_Injected>(&MoveRotation);
    RegisterInternalCall<icall::Rigidbody_AddForce_Injected>(&AddForce);
    RegisterInternalCall<icall::Rigidbody_IsSleeping>(&IsSleeping);
    RegisterInternalCall<icall::Rigidbody_AddExplosionForce_Injected>(&AddExplosionForce);
}

void RegisterColliderInternalCalls()
{
    using namespace physics3d_bindings;
    RegisterInternalCall<icall::Collider_get_attachedRigidbody>(&FindAttachedRigidbody);
    RegisterInternalCall<icall::Collider_set_isTrigger>(&SetIsTrigger);
    RegisterInternalCall<icall::Collider_Raycast_Injected>(&ColliderRaycast);
    RegisterInternalCall<icall::Collider_get_bounds_Injected>(&GetBounds);
}

void RegisterPhysicsSceneInternalCalls()
{
    using namespace physics3d_bindings;
    RegisterInternalCall<icall::PhysicsScene_Internal_RaycastTest_Injected>(&SceneRaycastTest);
    RegisterInternalCall<icall::PhysicsScene_Internal_Raycast_Injected>(&SceneRaycast);
    RegisterInternalCall<icall::PhysicsScene_Internal_RaycastNonAlloc_Injected>(&SceneRaycastNonAlloc);
}

void RegisterBoxColliderInternalCalls()
{
    using namespace physics3d_bindings;
    RegisterInternalCall<icall::BoxCollider_get_center_Injected>(&GetBoxCenter);
    RegisterInternalCall<icall::BoxCollider_set_center_Injected>(&SetBoxCenter);
    RegisterInternalCall<icall::BoxCollider_get_size_Injected>(&GetBoxSize);
    RegisterInternalCall<icall::BoxCollider_set_size_Injected>(&SetBoxSize);
}

void RegisterSphereColliderInternalCalls()
{
    RegisterInternalCall<icall::SphereCollider_set_radius>(&physics3d_bindings::SetSphereRadius);
}

void RegisterContactPointInternalCalls()
{
    RegisterInternalCall<icall::ContactPoint_GetColliderByInstanceID>(&physics3d_bindings::GetColliderByInstanceID);
}

void RegisterPhysicsClassInternalCalls()
{
    RegisterInternalCall<icall::Physics_get_gravity_Injected>(&physics3d_bindings::GetGravity);
    RegisterInternalCall<icall::Physics_IgnoreCollision>(&physics3d_bindings::IgnoreCollision);
    RegisterInternalCall<icall::Physics_get_defaultPhysicsScene_Injected>(&physics3d_bindings::GetDefaultPhysicsScene);
    RegisterInternalCall<icall::Physics_Query_SphereCast_Injected>(&physics3d_bindings::SphereCast);
    RegisterInternalCall<icall::Physics_Internal_RaycastAll_Injected>(&physics3d_bindings::RaycastAll);
    RegisterInternalCall<icall::Physics_OverlapSphere_Internal_Injected>(&physics3d_bindings::OverlapSphere);
}

void RegisterJointInternalCalls()
{
    using namespace physics3d_bindings;
    RegisterInternalCall<icall::Joint_get_connectedBody>(&GetConnectedBody);
    RegisterInternalCall<icall::Joint_set_connectedBody>(&SetConnectedBody);
    RegisterInternalCall<icall::Joint_set_axis_Injected>(&SetAxis);
    RegisterInternalCall<icall::Joint_get_connectedAnchor_Injected>(&GetConnectedAnchor);
    RegisterInternalCall<icall::Joint_set_connectedAnchor_Injected>(&SetConnectedAnchor);
    RegisterInternalCall<icall::Joint_set_enableCollision>(&SetEnableCollision);
}

void RegisterHingeJointInternalCalls()
{
    RegisterInternalCall<icall::HingeJoint_set_limits_Injected>(&physics3d_bindings::SetHingeLimits);
    RegisterInternalCall<icall::HingeJoint_set_useLimits>(&physics3d_bindings::SetHingeUseLimits);
}

const InternalCallClassEntry kPhysics3DBindingClasses[] = {
    {"RederEngine.Rigidbody", &RegisterRigidbodyInternalCalls},
    {"RederEngine.Collider", &RegisterColliderInternalCalls},
    {"RederEngine.BoxCollider", &RegisterBoxColliderInternalCalls},
    {"RederEngine.SphereCollider", &RegisterSphereColliderInternalCalls},
    {"RederEngine.ContactPoint", &RegisterContactPointInternalCalls},
    {"RederEngine.PhysicsScene", &RegisterPhysicsSceneInternalCalls},
    {"RederEngine.Physics", &RegisterPhysicsClassInternalCalls},
    {"RederEngine.Joint", &RegisterJointInternalCalls},
    {"RederEngine.HingeJoint", &RegisterHingeJointInternalCalls},
};
const size_t kPhysics3DBindingClassCount = std::size(kPhysics3DBindingClasses);
