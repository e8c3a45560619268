#include "api/physics3d/Physics.h"

#include <bit>
#include <cmath>
#include <cstring>
#include "api/physics3d/Collider.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Vector3 Physics::get_gravity()
{
    icall::Vector3ABI result{};
    InternalCall<icall::Physics_get_gravity_Injected>()(&result);
    return std::bit_cast<Vector3>(result);
}

PhysicsScene Physics::get_defaultPhysicsScene()
{
    icall::PhysicsSceneABI scene{};
    InternalCall<icall::Physics_get_defaultPhysicsScene_Injected>()(&scene);
    return PhysicsScene{scene.handle};
}

namespace
{
// The unit direction, or false when it is no longer than the smallest float.
bool UnitDirection(Vector3 direction, icall::Vector3ABI& unit)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 1e-45f))
        return false;
    unit = icall::Vector3ABI{direction.x / length, direction.y / length, direction.z / length};
    return true;
}
} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    return get_defaultPhysicsScene().Raycast(origin, direction, maxDistance, layerMask, interaction);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    return get_defaultPhysicsScene().Raycast(origin, direction, hitInfo, maxDistance, layerMask, interaction);
}

bool Physics::Raycast(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, interaction);
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, interaction);
}

Ref<System::Array<RaycastHit>> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                                   QueryTriggerInteraction interaction)
{
    icall::RayABI ray{std::bit_cast<icall::Vector3ABI>(origin), {}};
    if (!UnitDirection(direction, ray.direction))
        return System::Array<RaycastHit>::New(0);
    const icall::PhysicsSceneABI scene{get_defaultPhysicsScene().m_Handle};
    return static_cast<System::Array<RaycastHit>*>(
        InternalCall<icall::Physics_Internal_RaycastAll_Injected>()(&scene, &ray, maxDistance, layerMask, int32_t(interaction)));
}

int32_t Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, Ref<System::Array<RaycastHit>> results, float maxDistance, int32_t layerMask,
                                 QueryTriggerInteraction interaction)
{
    return get_defaultPhysicsScene().Raycast(origin, direction, results, maxDistance, layerMask, interaction);
}

Ref<System::Array<RaycastHit>> Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, interaction);
}

int32_t Physics::RaycastNonAlloc(Ray ray, Ref<System::Array<RaycastHit>> results, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    return RaycastNonAlloc(ray.m_Origin, ray.m_Direction, results, maxDistance, layerMask, interaction);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction interaction)
{
    std::memset(&hitInfo, 0, sizeof(hitInfo));
    icall::Vector3ABI unit;
    if (!UnitDirection(direction, unit))
        return false;
    const icall::PhysicsSceneABI scene{get_defaultPhysicsScene().m_Handle};
    const icall::Vector3ABI start = std::bit_cast<icall::Vector3ABI>(origin);
    return InternalCall<icall::Physics_Query_SphereCast_Injected>()(&scene, &start, radius, &unit, maxDistance,
                                                                    reinterpret_cast<icall::RaycastHitABI*>(&hitInfo), layerMask, int32_t(interaction));
}

Ref<System::Array<Collider>> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask, QueryTriggerInteraction interaction)
{
    const icall::PhysicsSceneABI scene{get_defaultPhysicsScene().m_Handle};
    const icall::Vector3ABI center = std::bit_cast<icall::Vector3ABI>(position);
    return static_cast<System::Array<Collider>*>(
        InternalCall<icall::Physics_OverlapSphere_Internal_Injected>()(&scene, &center, radius, layerMask, int32_t(interaction)));
}

void Physics::IgnoreCollision(Ref<Collider> collider1, Ref<Collider> collider2, bool ignore)
{
    InternalCall<icall::Physics_IgnoreCollision>()(collider1.Get(), collider2.Get(), ignore);
}

REDER_CLASS_BEGIN(Physics, "RederEngine", "Physics")
    REDER_METHOD(get_gravity);
    REDER_METHOD(get_defaultPhysicsScene);
    REDER_STATIC_METHOD_SIGNATURE(Raycast, bool(Vector3, Vector3, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, bool(Ray, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, bool(Ray, RaycastHit&, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, bool(Ray, RaycastHit&, float, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(RaycastAll, Ref<System::Array<RaycastHit>>(Vector3, Vector3, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(RaycastAll, Ref<System::Array<RaycastHit>>(Ray, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(RaycastAll, Ref<System::Array<RaycastHit>>(Ray, float, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(RaycastNonAlloc, int32_t(Vector3, Vector3, Ref<System::Array<RaycastHit>>, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(RaycastNonAlloc, int32_t(Ray, Ref<System::Array<RaycastHit>>, float, int32_t, QueryTriggerInteraction));
    REDER_STATIC_METHOD_SIGNATURE(RaycastNonAlloc, int32_t(Ray, Ref<System::Array<RaycastHit>>, float, int32_t));
    REDER_METHOD(OverlapSphere);
    REDER_STATIC_METHOD_SIGNATURE(IgnoreCollision, void(Ref<Collider>, Ref<Collider>, bool));
    REDER_STATIC_METHOD_SIGNATURE(IgnoreCollision, void(Ref<Collider>, Ref<Collider>));
    REDER_INTERNAL_CALL_SITE(icall::Physics_get_gravity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics_IgnoreCollision);
    REDER_INTERNAL_CALL_SITE(icall::Physics_get_defaultPhysicsScene_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics_Query_SphereCast_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics_Internal_RaycastAll_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics_OverlapSphere_Internal_Injected);
REDER_CLASS_END()
} // namespace RederEngine
