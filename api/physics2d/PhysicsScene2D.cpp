#include "api/physics2d/PhysicsScene2D.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>
#include "api/core/math/Mathf.h"
#include "api/core/math/RederString.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(ContactFilter2D) == sizeof(icall::ContactFilter2DABI) && offsetof(ContactFilter2D, m_LayerMask) == 8 &&
              offsetof(ContactFilter2D, m_MinDepth) == 12 && offsetof(ContactFilter2D, m_MaxNormalAngle) == 24);
static_assert(sizeof(RaycastHit2D) == sizeof(icall::RaycastHit2DABI) && offsetof(RaycastHit2D, point) == 8 && offsetof(RaycastHit2D, normal) == 16 &&
              offsetof(RaycastHit2D, distance) == 24 && offsetof(RaycastHit2D, fraction) == 28 && offsetof(RaycastHit2D, collider) == 32);
static_assert(sizeof(PhysicsScene2D) == sizeof(icall::PhysicsScene2DABI));

namespace
{
// Records cross by address; the managed and engine layouts are the same bytes.
const icall::PhysicsScene2DABI* SceneArgument(const PhysicsScene2D& scene) { return reinterpret_cast<const icall::PhysicsScene2DABI*>(&scene); }
const icall::Vector2ABI* Vector2Argument(const Vector2& value) { return reinterpret_cast<const icall::Vector2ABI*>(&value); }
const icall::Vector3ABI* Vector3Argument(const Vector3& value) { return reinterpret_cast<const icall::Vector3ABI*>(&value); }
const icall::ContactFilter2DABI* FilterArgument(const ContactFilter2D& filter)
{
    return reinterpret_cast<const icall::ContactFilter2DABI*>(&filter);
}
icall::RaycastHit2DABI* HitArgument(RaycastHit2D& hit) { return reinterpret_cast<icall::RaycastHit2DABI*>(&hit); }
constexpr float kLargestFiniteDepth2D = 3.4028235e38f;
} // namespace

void ContactFilter2D::Sanitize()
{
    if (std::isinf(m_MinDepth) || std::isnan(m_MinDepth))
        m_MinDepth = -kLargestFiniteDepth2D;
    if (std::isinf(m_MaxDepth) || std::isnan(m_MaxDepth))
        m_MaxDepth = kLargestFiniteDepth2D;
    if (m_MinDepth > m_MaxDepth)
        std::swap(m_MinDepth, m_MaxDepth);
    m_MinNormalAngle = std::isnan(m_MinNormalAngle) ? 0.0f : Mathf::ClampFloat(m_MinNormalAngle, 0.0f, kNormalAngleUpperLimit);
    m_MaxNormalAngle = std::isnan(m_MaxNormalAngle) ? kNormalAngleUpperLimit : Mathf::ClampFloat(m_MaxNormalAngle, 0.0f, kNormalAngleUpperLimit);
    if (m_MinNormalAngle > m_MaxNormalAngle)
        std::swap(m_MinNormalAngle, m_MaxNormalAngle);
}

ContactFilter2D ContactFilter2D::CreateFromLayerMask(int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter{};
    filter.m_UseTriggers = Physics2D::get_queriesHitTriggers();
    filter.m_LayerMask = layerMask;
    filter.m_UseLayerMask = true;
    filter.m_UseDepth = true;
    filter.m_MinDepth = minDepth;
    filter.m_MaxDepth = maxDepth;
    filter.Sanitize();
    return filter;
}

ContactFilter2D ContactFilter2D::AcceptAll()
{
    m_UseTriggers = true;
    m_UseLayerMask = m_UseDepth = m_UseOutsideDepth = m_UseNormalAngle = m_UseOutsideNormalAngle = false;
    m_LayerMask = -1;
    m_MinDepth = -Mathf::Infinity;
    m_MaxDepth = Mathf::Infinity;
    m_MinNormalAngle = 0.0f;
    m_MaxNormalAngle = kNormalAngleUpperLimit;
    return *this;
}

void ContactFilter2D::FilterByLayers(int32_t layerMask)
{
    m_LayerMask = layerMask;
    m_UseLayerMask = true;
}

void ContactFilter2D::FilterByDepth(float minDepth, float maxDepth)
{
    m_MinDepth = minDepth;
    m_MaxDepth = maxDepth;
    m_UseDepth = true;
    Sanitize();
}

Ref<Collider2D> RaycastHit2D::get_collider() const { return As<Collider2D>(Object::FindObjectFromInstanceID(collider)); }

Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const
{
    Ref<Collider2D> hitCollider = get_collider();
    return Object::OperatorNotEquals(hitCollider, nullptr) ? hitCollider->get_attachedRigidbody() : Ref<Rigidbody2D>();
}

bool RaycastHit2D::ToBool(RaycastHit2D hit) { return Object::OperatorNotEquals(hit.get_collider(), nullptr); }

RaycastHit2D PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) const
{
    const ContactFilter2D filter = ContactFilter2D::CreateFromLayerMask(layerMask, -Mathf::Infinity, Mathf::Infinity);
    return Raycast(*this, origin, direction, distance, filter);
}

RaycastHit2D PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter) const
{
    return Raycast(*this, origin, direction, distance, contactFilter);
}

int32_t PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter,
                                Ref<System::Array<RaycastHit2D>> results) const
{
    return Raycast(*this, origin, direction, distance, contactFilter, results);
}

RaycastHit2D PhysicsScene2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, ContactFilter2D contactFilter) const
{
    return CircleCast(*this, origin, radius, direction, distance, contactFilter);
}

int32_t PhysicsScene2D::GetRayIntersection(Ray ray, float distance, Ref<System::Array<RaycastHit2D>> results, int32_t layerMask) const
{
    return GetRayIntersection(*this, ray.get_origin(), ray.get_direction(), distance, layerMask, results);
}

Ref<Collider2D> PhysicsScene2D::OverlapPoint(Vector2 point, int32_t layerMask) const
{
    const ContactFilter2D filter = ContactFilter2D::CreateFromLayerMask(layerMask, -Mathf::Infinity, Mathf::Infinity);
    return OverlapPoint(*this, point, filter);
}

Ref<Collider2D> PhysicsScene2D::OverlapPoint(Vector2 point, ContactFilter2D contactFilter) const { return OverlapPoint(*this, point, contactFilter); }

Ref<Collider2D> PhysicsScene2D::OverlapCircle(Vector2 point, float radius, ContactFilter2D contactFilter) const
{
    return OverlapCircle(*this, point, radius, contactFilter);
}

RaycastHit2D PhysicsScene2D::Raycast(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter)
{
    RaycastHit2D hit{};
    InternalCall<icall::PhysicsScene2D_Raycast_Internal_Injected>()(SceneArgument(scene), Vector2Argument(origin), Vector2Argument(direction),
                                                                   distance, FilterArgument(contactFilter), HitArgument(hit));
    return hit;
}

int32_t PhysicsScene2D::Raycast(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter,
                                Ref<System::Array<RaycastHit2D>> results)
{
    return InternalCall<icall::PhysicsScene2D_RaycastNonAlloc_Internal_Injected>()(SceneArgument(scene), Vector2Argument(origin),
                                                                                  Vector2Argument(direction), distance,
                                                                                  FilterArgument(contactFilter), results.Get());
}

RaycastHit2D PhysicsScene2D::CircleCast(PhysicsScene2D scene, Vector2 origin, float radius, Vector2 direction, float distance,
                                        ContactFilter2D contactFilter)
{
    RaycastHit2D hit{};
    InternalCall<icall::PhysicsScene2D_CircleCast_Internal_Injected>()(SceneArgument(scene), Vector2Argument(origin), radius,
                                                                      Vector2Argument(direction), distance, FilterArgument(contactFilter),
                                                                      HitArgument(hit));
    return hit;
}

int32_t PhysicsScene2D::GetRayIntersection(PhysicsScene2D scene, Vector3 origin, Vector3 direction, float distance, int32_t layerMask,
                                           Ref<System::Array<RaycastHit2D>> results)
{
    return InternalCall<icall::PhysicsScene2D_GetRayIntersectionNonAlloc_Internal_Injected>()(
        SceneArgument(scene), Vector3Argument(origin), Vector3Argument(direction), distance, layerMask, results.Get());
}

Ref<Collider2D> PhysicsScene2D::OverlapPoint(PhysicsScene2D scene, Vector2 point, ContactFilter2D contactFilter)
{
    return static_cast<Collider2D*>(InternalCall<icall::PhysicsScene2D_OverlapPoint_Internal_Injected>()(
        SceneArgument(scene), Vector2Argument(point), FilterArgument(contactFilter)));
}

Ref<Collider2D> PhysicsScene2D::OverlapCircle(PhysicsScene2D scene, Vector2 point, float radius, ContactFilter2D contactFilter)
{
    return static_cast<Collider2D*>(InternalCall<icall::PhysicsScene2D_OverlapCircle_Internal_Injected>()(
        SceneArgument(scene), Vector2Argument(point), radius, FilterArgument(contactFilter)));
}

Ref<System::String> PhysicsScene2D::ToString() const { return RederString::Format("(PhysicsScene2D #{0})", {Box(m_Handle)}); }

bool PhysicsScene2D::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != Boxed<PhysicsScene2D>::ClassOf())
        return false;
    return Equals(Unbox<PhysicsScene2D>(other));
}
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ContactFilter2D, "RederEngine", "ContactFilter2D")
    d.PointerFree();
    REDER_FIELD(m_UseTriggers);
    REDER_FIELD(m_UseLayerMask);
    REDER_FIELD(m_UseDepth);
    REDER_FIELD(m_UseOutsideDepth);
    REDER_FIELD(m_UseNormalAngle);
    REDER_FIELD(m_UseOutsideNormalAngle);
    REDER_FIELD(m_LayerMask);
    REDER_FIELD(m_MinDepth);
    REDER_FIELD(m_MaxDepth);
    REDER_FIELD(m_MinNormalAngle);
    REDER_FIELD(m_MaxNormalAngle);
    REDER_METHOD(Sanitize);
    REDER_METHOD(CreateFromLayerMask);
    REDER_METHOD(AcceptAll);
    REDER_METHOD(FilterByLayers);
    REDER_METHOD(FilterByDepth);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::RaycastHit2D, "RederEngine", "RaycastHit2D")
    d.PointerFree();
    REDER_FIELD_ACCESS(centroid, kFieldPrivate);
    REDER_FIELD_ACCESS(point, kFieldPrivate);
    REDER_FIELD_ACCESS(normal, kFieldPrivate);
    REDER_FIELD_ACCESS(distance, kFieldPrivate);
    REDER_FIELD_ACCESS(fraction, kFieldPrivate);
    REDER_FIELD_ACCESS(collider, kFieldPrivate);
    REDER_METHOD(get_point);
    REDER_METHOD(get_normal);
    REDER_METHOD(get_distance);
    REDER_METHOD(get_collider);
    REDER_METHOD(get_rigidbody);
    REDER_METHOD(ToBool);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::PhysicsScene2D, "RederEngine", "PhysicsScene2D")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_METHOD_SIGNATURE(Raycast, RederEngine::RaycastHit2D(RederEngine::Vector2, RederEngine::Vector2, float, int32_t) const);
    REDER_METHOD_SIGNATURE(Raycast, RederEngine::RaycastHit2D(RederEngine::Vector2, RederEngine::Vector2, float, RederEngine::ContactFilter2D) const);
    REDER_METHOD_SIGNATURE(CircleCast, RederEngine::RaycastHit2D(RederEngine::Vector2, float, RederEngine::Vector2, float, RederEngine::ContactFilter2D) const);
    REDER_METHOD_SIGNATURE(OverlapPoint, Ref<RederEngine::Collider2D>(RederEngine::Vector2, int32_t) const);
    REDER_METHOD_SIGNATURE(OverlapPoint, Ref<RederEngine::Collider2D>(RederEngine::Vector2, RederEngine::ContactFilter2D) const);
    REDER_METHOD_SIGNATURE(OverlapCircle, Ref<RederEngine::Collider2D>(RederEngine::Vector2, float, RederEngine::ContactFilter2D) const);
    REDER_METHOD(ToString);
    REDER_METHOD(GetHashCode);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(RederEngine::PhysicsScene2D) const);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene2D_Raycast_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene2D_RaycastNonAlloc_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene2D_CircleCast_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene2D_GetRayIntersectionNonAlloc_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene2D_OverlapPoint_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsScene2D_OverlapCircle_Internal_Injected);
REDER_VALUE_TYPE_END()
