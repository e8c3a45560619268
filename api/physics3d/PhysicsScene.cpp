#include "api/physics3d/PhysicsScene.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include "api/core/math/RederString.h"
#include "api/physics3d/Collider.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(RaycastHit) == sizeof(icall::RaycastHitABI) && offsetof(RaycastHit, m_Collider) == offsetof(icall::RaycastHitABI, collider) &&
                  offsetof(RaycastHit, m_Distance) == offsetof(icall::RaycastHitABI, distance),
              "hits are written in place");
static_assert(sizeof(PhysicsScene) == sizeof(icall::PhysicsSceneABI) && sizeof(Ray) == sizeof(icall::RayABI));

namespace
{
constexpr float kSmallestFloat = 1e-45f;

// The unit ray of a direction, or false for a zero one.
bool UnitRay(Vector3 origin, Vector3 direction, icall::RayABI& ray)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > kSmallestFloat))
        return false;
    ray.origin = std::bit_cast<icall::Vector3ABI>(origin);
    ray.direction = icall::Vector3ABI{direction.x / length, direction.y / length, direction.z / length};
    return true;
}
} // namespace

Ref<Collider> RaycastHit::get_collider() const
{
    return As<Collider>(RederEngine::Object::FindObjectFromInstanceID(m_Collider));
}

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction)
{
    icall::RayABI ray;
    if (!UnitRay(origin, direction, ray))
        return false;
    const icall::PhysicsSceneABI scene{m_Handle};
    return InternalCall<icall::PhysicsScene_Internal_RaycastTest_Injected>()(&scene, &ray, maxDistance, layerMask, int32_t(interaction));
}

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction interaction)
{
    std::memset(&hitInfo, 0, sizeof(hitInfo));
    icall::RayABI ray;
    if (!UnitRay(origin, direction, ray))
        return false;
    const icall::PhysicsSceneABI scene{m_Handle};
    return InternalCall<icall::PhysicsScene_Internal_Raycast_Injected>()(&scene, &ray, maxDistance, reinterpret_cast<icall::RaycastHitABI*>(&hitInfo),
                                                                         layerMask, int32_t(interaction));
}

int32_t PhysicsScene::Raycast(Vector3 origin, Vector3 direction, Ref<System::Array<RaycastHit>> raycastHits, float maxDistance, int32_t layerMask,
                              QueryTriggerInteraction interaction)
{
    icall::RayABI ray;
    if (!UnitRay(origin, direction, ray))
        return 0;
    const icall::PhysicsSceneABI scene{m_Handle};
    return InternalCall<icall::PhysicsScene_Internal_RaycastNonAlloc_Injected>()(&scene, &ray, raycastHits.Get(), maxDistance, layerMask,
                                                                                 int32_t(interaction));
}

Ref<System::String> PhysicsScene::ToString() const { return RederString::Format("(PhysicsScene #{0})", {Box(m_Handle)}); }

bool PhysicsScene::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != Boxed<PhysicsScene>::ClassOf())
        return false;
    return Equals(Unbox<PhysicsScene>(other));
}
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::QueryTriggerInteraction, "RederEngine", "QueryTriggerInteraction")
    REDER_ENUM_VALUE(UseGlobal);
    REDER_ENUM_VALUE(Ignore);
    REDER_ENUM_VALUE(Collide);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::RaycastHit, "RederEngine", "RaycastHit")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Point, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Normal, kFieldAssembly);
    REDER_FIELD_ACCESS(m_FaceID, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Distance, kFieldAssembly);
    REDER_FIELD_ACCESS(m_UV, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Collider, kFieldAssembly);
    REDER_METHOD(get_point);
    REDER_METHOD(get_normal);
    REDER_METHOD(get_distance);
    REDER_METHOD(get_triangleIndex);
    REDER_METHOD(get_collider);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::PhysicsScene, "RederEngine", "PhysicsScene")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_METHOD_SIGNATURE(Raycast, bool(RederEngine::Vector3, RederEngine::Vector3, float, int32_t, RederEngine::QueryTriggerInteraction));
    REDER_METHOD_SIGNATURE(Raycast, int32_t(RederEngine::Vector3, RederEngine::Vector3, Ref<System::Array<RederEngine::RaycastHit>>, float, int32_t,
                                            RederEngine::QueryTriggerInteraction));
    REDER_METHOD(ToString);
    REDER_METHOD(GetHashCode);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(RederEngine::PhysicsScene) const);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene_Internal_RaycastTest_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene_Internal_Raycast_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene_Internal_RaycastNonAlloc_Injected);
REDER_VALUE_TYPE_END()
