#include "api/physics3d/Collider.h"

#include <bit>
#include <cstring>
#include "api/physics3d/PhysicsScene.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    return static_cast<Rigidbody*>(InternalCall<icall::Collider_get_attachedRigidbody>()(this));
}

void Collider::set_isTrigger(bool value) { InternalCall<icall::Collider_set_isTrigger>()(this, value); }

Bounds Collider::get_bounds()
{
    icall::BoundsABI result{};
    InternalCall<icall::Collider_get_bounds_Injected>()(this, &result);
    return std::bit_cast<Bounds>(result);
}

bool Collider::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance)
{
    std::memset(&hitInfo, 0, sizeof(hitInfo));
    const icall::RayABI argument = std::bit_cast<icall::RayABI>(ray);
    bool hasHit = false;
    InternalCall<icall::Collider_Raycast_Injected>()(this, &argument, maxDistance, &hasHit, reinterpret_cast<icall::RaycastHitABI*>(&hitInfo));
    return hasHit;
}

Vector3 BoxCollider::get_center()
{
    icall::Vector3ABI result{};
    InternalCall<icall::BoxCollider_get_center_Injected>()(this, &result);
    return std::bit_cast<Vector3>(result);
}

void BoxCollider::set_center(Vector3 value)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(value);
    InternalCall<icall::BoxCollider_set_center_Injected>()(this, &argument);
}

Vector3 BoxCollider::get_size()
{
    icall::Vector3ABI result{};
    InternalCall<icall::BoxCollider_get_size_Injected>()(this, &result);
    return std::bit_cast<Vector3>(result);
}

void BoxCollider::set_size(Vector3 value)
{
    const icall::Vector3ABI argument = std::bit_cast<icall::Vector3ABI>(value);
    InternalCall<icall::BoxCollider_set_size_Injected>()(this, &argument);
}

void SphereCollider::set_radius(float value) { InternalCall<icall::SphereCollider_set_radius>()(this, value); }

REDER_CLASS_BEGIN(Collider, "RederEngine", "Collider")
    REDER_METHOD(get_attachedRigidbody);
    REDER_METHOD(set_isTrigger);
    REDER_METHOD(get_bounds);
    REDER_INTERNAL_CALL_SITE(icall::Collider_get_attachedRigidbody);
    REDER_INTERNAL_CALL_SITE(icall::Collider_get_bounds_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Collider_set_isTrigger);
    REDER_INTERNAL_CALL_SITE(icall::Collider_Raycast_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BoxCollider, "RederEngine", "BoxCollider")
    REDER_METHOD(get_center);
    REDER_METHOD(set_center);
    REDER_METHOD(get_size);
    REDER_METHOD(set_size);
    REDER_INTERNAL_CALL_SITE(icall::BoxCollider_get_center_Injected);
    REDER_INTERNAL_CALL_SITE(icall::BoxCollider_set_center_Injected);
    REDER_INTERNAL_CALL_SITE(icall::BoxCollider_get_size_Injected);
    REDER_INTERNAL_CALL_SITE(icall::BoxCollider_set_size_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SphereCollider, "RederEngine", "SphereCollider")
    REDER_METHOD(set_radius);
    REDER_INTERNAL_CALL_SITE(icall::SphereCollider_set_radius);
REDER_CLASS_END()
} // namespace RederEngine
