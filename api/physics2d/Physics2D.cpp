#include "api/physics2d/Physics2D.h"

#include <bit>
#include "api/core/math/Mathf.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
namespace
{
const icall::Vector2ABI* QueryPoint2D(const Vector2& value) { return reinterpret_cast<const icall::Vector2ABI*>(&value); }
const icall::Vector3ABI* QueryPoint3D(const Vector3& value) { return reinterpret_cast<const icall::Vector3ABI*>(&value); }
const icall::PhysicsScene2DABI* QueryScene2D(const PhysicsScene2D& scene) { return reinterpret_cast<const icall::PhysicsScene2DABI*>(&scene); }
const icall::ContactFilter2DABI* QueryFilter2D(const ContactFilter2D& filter)
{
    return reinterpret_cast<const icall::ContactFilter2DABI*>(&filter);
}
ContactFilter2D LayerMaskFilter2D(int32_t layerMask) { return ContactFilter2D::CreateFromLayerMask(layerMask, -Mathf::Infinity, Mathf::Infinity); }

// A layer number must be 0 .. 31; checked as unsigned so negative numbers fail as well.
void RequireLayerNumber(int32_t layer, const char* parameterName, const char* message)
{
    if (uint32_t(layer) >= 32u)
        ThrowNew<System::ArgumentOutOfRangeException>(Str(parameterName), Str(message));
}

void RequireLayerPair(int32_t layer1, int32_t layer2)
{
    RequireLayerNumber(layer1, "layer1", "layer1 is out of range: layers are numbered 0 to 31.");
    RequireLayerNumber(layer2, "layer2", "layer2 is out of range: layers are numbered 0 to 31.");
}
} // namespace

void Physics2D::Statics::cctor(Statics& statics) { statics.m_PendingBodies = New<System::Collections::Generic::List<Rigidbody2D>>(); }

PhysicsScene2D Physics2D::get_defaultPhysicsScene()
{
    PhysicsScene2D scene{};
    InternalCall<icall::Physics2D_get_defaultPhysicsScene_Injected>()(reinterpret_cast<icall::PhysicsScene2DABI*>(&scene));
    return scene;
}

Vector2 Physics2D::get_gravity()
{
    icall::Vector2ABI gravity{};
    InternalCall<icall::Physics2D_get_gravity_Injected>()(&gravity);
    return std::bit_cast<Vector2>(gravity);
}

bool Physics2D::get_queriesHitTriggers() { return InternalCall<icall::Physics2D_get_queriesHitTriggers>()(); }
void Physics2D::set_queriesHitTriggers(bool value) { InternalCall<icall::Physics2D_set_queriesHitTriggers>()(value); }
bool Physics2D::get_queriesStartInColliders() { return InternalCall<icall::Physics2D_get_queriesStartInColliders>()(); }
void Physics2D::set_queriesStartInColliders(bool value) { InternalCall<icall::Physics2D_set_queriesStartInColliders>()(value); }
float Physics2D::get_linearSleepTolerance() { return InternalCall<icall::Physics2D_get_linearSleepTolerance>()(); }
float Physics2D::get_angularSleepTolerance() { return InternalCall<icall::Physics2D_get_angularSleepTolerance>()(); }

void Physics2D::IgnoreCollision(Ref<Collider2D> collider1, Ref<Collider2D> collider2) { IgnoreCollision(collider1, collider2, true); }

void Physics2D::IgnoreCollision(Ref<Collider2D> collider1, Ref<Collider2D> collider2, bool ignore)
{
    InternalCall<icall::Physics2D_IgnoreCollision>()(collider1.Get(), collider2.Get(), ignore);
}

void Physics2D::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    RequireLayerPair(layer1, layer2);
    InternalCall<icall::Physics2D_IgnoreLayerCollision_Internal>()(layer1, layer2, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
{
    RequireLayerPair(layer1, layer2);
    return InternalCall<icall::Physics2D_GetIgnoreLayerCollision_Internal>()(layer1, layer2);
}

// The forms that fill in the default mask take the scene first; those given a mask build the
// filter first.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction)
{
    return get_defaultPhysicsScene().Raycast(origin, direction, Mathf::Infinity, DefaultRaycastLayers);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance)
{
    return get_defaultPhysicsScene().Raycast(origin, direction, distance, DefaultRaycastLayers);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    const ContactFilter2D filter = LayerMaskFilter2D(layerMask);
    return PhysicsScene2D::Raycast(get_defaultPhysicsScene(), origin, direction, distance, filter);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth)
{
    const ContactFilter2D filter = ContactFilter2D::CreateFromLayerMask(layerMask, minDepth, Mathf::Infinity);
    return PhysicsScene2D::Raycast(get_defaultPhysicsScene(), origin, direction, distance, filter);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth)
{
    const ContactFilter2D filter = ContactFilter2D::CreateFromLayerMask(layerMask, minDepth, maxDepth);
    return PhysicsScene2D::Raycast(get_defaultPhysicsScene(), origin, direction, distance, filter);
}

int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, Ref<System::Array<RaycastHit2D>> results)
{
    return Raycast(origin, direction, contactFilter, results, Mathf::Infinity);
}

int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, Ref<System::Array<RaycastHit2D>> results,
                           float distance)
{
    const PhysicsScene2D scene = get_defaultPhysicsScene();
    return InternalCall<icall::PhysicsScene2D_RaycastNonAlloc_Internal_Injected>()(QueryScene2D(scene), QueryPoint2D(origin), QueryPoint2D(direction),
                                                                                  distance, QueryFilter2D(contactFilter), results.Get());
}

int32_t Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, Ref<System::Array<RaycastHit2D>> results, float distance, int32_t layerMask)
{
    const ContactFilter2D filter = LayerMaskFilter2D(layerMask);
    const PhysicsScene2D scene = get_defaultPhysicsScene();
    return InternalCall<icall::PhysicsScene2D_RaycastNonAlloc_Internal_Injected>()(QueryScene2D(scene), QueryPoint2D(origin), QueryPoint2D(direction),
                                                                                  distance, QueryFilter2D(filter), results.Get());
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask)
{
    const ContactFilter2D filter = LayerMaskFilter2D(layerMask);
    return PhysicsScene2D::CircleCast(get_defaultPhysicsScene(), origin, radius, direction, distance, filter);
}

Ref<System::Array<RaycastHit2D>> Physics2D::GetRayIntersectionAll(Ray ray) { return GetRayIntersectionAll(ray, Mathf::Infinity, DefaultRaycastLayers); }

Ref<System::Array<RaycastHit2D>> Physics2D::GetRayIntersectionAll(Ray ray, float distance)
{
    return GetRayIntersectionAll(ray, distance, DefaultRaycastLayers);
}

Ref<System::Array<RaycastHit2D>> Physics2D::GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask)
{
    return GetRayIntersectionAll(get_defaultPhysicsScene(), ray.get_origin(), ray.get_direction(), distance, layerMask);
}

Ref<System::Array<RaycastHit2D>> Physics2D::GetRayIntersectionAll(PhysicsScene2D scene, Vector3 origin, Vector3 direction, float distance,
                                                                  int32_t layerMask)
{
    return static_cast<System::Array<RaycastHit2D>*>(InternalCall<icall::Physics2D_GetRayIntersectionAll_Internal_Injected>()(
        QueryScene2D(scene), QueryPoint3D(origin), QueryPoint3D(direction), distance, layerMask));
}

int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results)
{
    return get_defaultPhysicsScene().GetRayIntersection(ray, Mathf::Infinity, results, DefaultRaycastLayers);
}

int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results, float distance)
{
    return get_defaultPhysicsScene().GetRayIntersection(ray, distance, results, DefaultRaycastLayers);
}

int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results, float distance, int32_t layerMask)
{
    return get_defaultPhysicsScene().GetRayIntersection(ray, distance, results, layerMask);
}

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point) { return get_defaultPhysicsScene().OverlapPoint(point, DefaultRaycastLayers); }

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int32_t layerMask)
{
    const ContactFilter2D filter = LayerMaskFilter2D(layerMask);
    return PhysicsScene2D::OverlapPoint(get_defaultPhysicsScene(), point, filter);
}

Ref<System::Array<Collider2D>> Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask)
{
    const ContactFilter2D filter = LayerMaskFilter2D(layerMask);
    return OverlapPointAll(get_defaultPhysicsScene(), point, filter);
}

Ref<System::Array<Collider2D>> Physics2D::OverlapPointAll(PhysicsScene2D scene, Vector2 point, ContactFilter2D contactFilter)
{
    return static_cast<System::Array<Collider2D>*>(InternalCall<icall::Physics2D_OverlapPointAll_Internal_Injected>()(
        QueryScene2D(scene), QueryPoint2D(point), QueryFilter2D(contactFilter)));
}

Ref<Collider2D> Physics2D::OverlapCircle(Vector2 point, float radius, int32_t layerMask)
{
    const ContactFilter2D filter = LayerMaskFilter2D(layerMask);
    return PhysicsScene2D::OverlapCircle(get_defaultPhysicsScene(), point, radius, filter);
}

Ref<System::Array<Collider2D>> Physics2D::OverlapCircleAll(Vector2 point, float radius)
{
    const ContactFilter2D filter = LayerMaskFilter2D(DefaultRaycastLayers);
    return OverlapCircleAll(get_defaultPhysicsScene(), point, radius, filter);
}

Ref<System::Array<Collider2D>> Physics2D::OverlapCircleAll(PhysicsScene2D scene, Vector2 point, float radius, ContactFilter2D contactFilter)
{
    return static_cast<System::Array<Collider2D>*>(InternalCall<icall::Physics2D_OverlapCircleAll_Internal_Injected>()(
        QueryScene2D(scene), QueryPoint2D(point), radius, QueryFilter2D(contactFilter)));
}

int32_t Physics2D::GetContacts(Ref<Rigidbody2D> rigidbody, ContactFilter2D contactFilter, Ref<System::Array<ContactPoint2D>> contacts)
{
    return GetRigidbodyContacts(rigidbody, contactFilter, contacts);
}

int32_t Physics2D::GetRigidbodyContacts(Ref<Rigidbody2D> rigidbody, ContactFilter2D contactFilter, Ref<System::Array<ContactPoint2D>> contacts)
{
    return InternalCall<icall::Physics2D_GetRigidbodyContacts_Injected>()(rigidbody.Get(), QueryFilter2D(contactFilter), contacts.Get());
}

int32_t Physics2D::GetColliderContacts(Ref<Collider2D> collider, ContactFilter2D contactFilter, Ref<System::Array<ContactPoint2D>> contacts)
{
    return InternalCall<icall::Physics2D_GetColliderContacts_Injected>()(collider.Get(), QueryFilter2D(contactFilter), contacts.Get());
}

using Ray2DResults = Ref<System::Array<RaycastHit2D>>;

REDER_CLASS_BEGIN(Physics2D, "RederEngine", "Physics2D")
    REDER_STATICS();
    REDER_STATIC_FIELD(m_PendingBodies);
    REDER_METHOD(get_defaultPhysicsScene);
    REDER_METHOD(get_gravity);
    REDER_METHOD(get_queriesHitTriggers);
    REDER_METHOD(set_queriesHitTriggers);
    REDER_METHOD(get_queriesStartInColliders);
    REDER_METHOD(set_queriesStartInColliders);
    REDER_METHOD(get_linearSleepTolerance);
    REDER_METHOD(get_angularSleepTolerance);
    REDER_STATIC_METHOD_SIGNATURE(IgnoreCollision, void(Ref<Collider2D>, Ref<Collider2D>));
    REDER_STATIC_METHOD_SIGNATURE(IgnoreCollision, void(Ref<Collider2D>, Ref<Collider2D>, bool));
    REDER_METHOD(IgnoreLayerCollision);
    REDER_METHOD(GetIgnoreLayerCollision);
    REDER_STATIC_METHOD_SIGNATURE(Raycast, RaycastHit2D(Vector2, Vector2));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, RaycastHit2D(Vector2, Vector2, float));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, RaycastHit2D(Vector2, Vector2, float, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, RaycastHit2D(Vector2, Vector2, float, int32_t, float));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, RaycastHit2D(Vector2, Vector2, float, int32_t, float, float));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, int32_t(Vector2, Vector2, ContactFilter2D, Ray2DResults));
    REDER_STATIC_METHOD_SIGNATURE(Raycast, int32_t(Vector2, Vector2, ContactFilter2D, Ray2DResults, float));
    REDER_METHOD(RaycastNonAlloc);
    REDER_METHOD(CircleCast);
    REDER_STATIC_METHOD_SIGNATURE(GetRayIntersectionAll, Ray2DResults(Ray));
    REDER_STATIC_METHOD_SIGNATURE(GetRayIntersectionAll, Ray2DResults(Ray, float));
    REDER_STATIC_METHOD_SIGNATURE(GetRayIntersectionAll, Ray2DResults(Ray, float, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(GetRayIntersectionNonAlloc, int32_t(Ray, Ray2DResults));
    REDER_STATIC_METHOD_SIGNATURE(GetRayIntersectionNonAlloc, int32_t(Ray, Ray2DResults, float));
    REDER_STATIC_METHOD_SIGNATURE(GetRayIntersectionNonAlloc, int32_t(Ray, Ray2DResults, float, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(OverlapPoint, Ref<Collider2D>(Vector2));
    REDER_STATIC_METHOD_SIGNATURE(OverlapPoint, Ref<Collider2D>(Vector2, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(OverlapPointAll, Ref<System::Array<Collider2D>>(Vector2, int32_t));
    REDER_METHOD(OverlapCircle);
    REDER_STATIC_METHOD_SIGNATURE(OverlapCircleAll, Ref<System::Array<Collider2D>>(Vector2, float));
    REDER_METHOD(GetContacts);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_get_defaultPhysicsScene_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_get_gravity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_get_queriesHitTriggers);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_set_queriesHitTriggers);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_get_queriesStartInColliders);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_set_queriesStartInColliders);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_get_linearSleepTolerance);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_get_angularSleepTolerance);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_IgnoreCollision);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_IgnoreLayerCollision_Internal);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_GetIgnoreLayerCollision_Internal);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_GetRayIntersectionAll_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_OverlapPointAll_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_OverlapCircleAll_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_GetRigidbodyContacts_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics2D_GetColliderContacts_Injected);
REDER_CLASS_END()
} // namespace RederEngine
