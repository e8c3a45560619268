#include "api/physics2d/Collider2D.h"

#include <bit>
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(Bounds) == sizeof(icall::BoundsABI), "written by the engine in place");

float PhysicsMaterial2D::get_friction() { return InternalCall<icall::PhysicsMaterial2D_get_friction>()(this); }

bool Collider2D::get_isTrigger() { return InternalCall<icall::Collider2D_get_isTrigger>()(this); }
void Collider2D::set_isTrigger(bool value) { InternalCall<icall::Collider2D_set_isTrigger>()(this, value); }

Vector2 Collider2D::get_offset()
{
    icall::Vector2ABI result{};
    InternalCall<icall::Collider2D_get_offset_Injected>()(this, &result);
    return std::bit_cast<Vector2>(result);
}

void Collider2D::set_offset(Vector2 value)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<icall::Collider2D_set_offset_Injected>()(this, &argument);
}

Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    return static_cast<Rigidbody2D*>(InternalCall<icall::Collider2D_get_attachedRigidbody>()(this));
}

Bounds Collider2D::get_bounds()
{
    icall::BoundsABI result{};
    InternalCall<icall::Collider2D_get_bounds_Injected>()(this, &result);
    return std::bit_cast<Bounds>(result);
}

void Collider2D::set_sharedMaterial(Ref<PhysicsMaterial2D> value) { InternalCall<icall::Collider2D_set_sharedMaterial>()(this, value.Get()); }

int32_t Collider2D::GetContacts(Ref<System::Array<ContactPoint2D>> contacts)
{
    return Physics2D::GetColliderContacts(this, ContactFilter2D{}.AcceptAll(), contacts);
}

bool Collider2D::OverlapPoint(Vector2 point)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(point);
    return InternalCall<icall::Collider2D_OverlapPoint_Injected>()(this, &argument);
}

void CircleCollider2D::set_radius(float value) { InternalCall<icall::CircleCollider2D_set_radius>()(this, value); }

Vector2 BoxCollider2D::get_size()
{
    icall::Vector2ABI result{};
    InternalCall<icall::BoxCollider2D_get_size_Injected>()(this, &result);
    return std::bit_cast<Vector2>(result);
}

void BoxCollider2D::set_size(Vector2 value)
{
    const icall::Vector2ABI argument = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<icall::BoxCollider2D_set_size_Injected>()(this, &argument);
}

Ref<System::Array<Vector2>> PolygonCollider2D::get_points()
{
    return static_cast<System::Array<Vector2>*>(InternalCall<icall::PolygonCollider2D_get_points>()(this));
}

void PolygonCollider2D::set_points(Ref<System::Array<Vector2>> value) { InternalCall<icall::PolygonCollider2D_set_points>()(this, value.Get()); }
void PolygonCollider2D::set_pathCount(int32_t value) { InternalCall<icall::PolygonCollider2D_set_pathCount>()(this, value); }

void PolygonCollider2D::SetPath(int32_t index, Ref<System::Array<Vector2>> points)
{
    if (index < 0)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("index"), System::String::Format(Str("Negative path index {0} is invalid."), Box(index)));
    InternalCall<icall::PolygonCollider2D_SetPath_Internal>()(this, index, points.Get());
}

REDER_CLASS_BEGIN(PhysicsMaterial2D, "RederEngine", "PhysicsMaterial2D")
    REDER_METHOD(get_friction);
    REDER_INTERNAL_CALL_SITE(icall::PhysicsMaterial2D_get_friction);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Collider2D, "RederEngine", "Collider2D")
    REDER_METHOD(get_isTrigger);
    REDER_METHOD(set_isTrigger);
    REDER_METHOD(get_offset);
    REDER_METHOD(set_offset);
    REDER_METHOD(get_attachedRigidbody);
    REDER_METHOD(get_bounds);
    REDER_METHOD(set_sharedMaterial);
    REDER_METHOD(OverlapPoint);
    REDER_METHOD(GetContacts);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_get_isTrigger);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_set_isTrigger);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_get_offset_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_set_offset_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_get_attachedRigidbody);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_get_bounds_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_set_sharedMaterial);
    REDER_INTERNAL_CALL_SITE(icall::Collider2D_OverlapPoint_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CircleCollider2D, "RederEngine", "CircleCollider2D")
    REDER_METHOD(set_radius);
    REDER_INTERNAL_CALL_SITE(icall::CircleCollider2D_set_radius);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BoxCollider2D, "RederEngine", "BoxCollider2D")
    REDER_METHOD(get_size);
    REDER_METHOD(set_size);
    REDER_INTERNAL_CALL_SITE(icall::BoxCollider2D_get_size_Injected);
    REDER_INTERNAL_CALL_SITE(icall::BoxCollider2D_set_size_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PolygonCollider2D, "RederEngine", "PolygonCollider2D")
    REDER_METHOD(get_points);
    REDER_METHOD(set_points);
    REDER_METHOD(set_pathCount);
    REDER_METHOD(SetPath);
    REDER_INTERNAL_CALL_SITE(icall::PolygonCollider2D_get_points);
    REDER_INTERNAL_CALL_SITE(icall::PolygonCollider2D_set_points);
    REDER_INTERNAL_CALL_SITE(icall::PolygonCollider2D_set_pathCount);
    REDER_INTERNAL_CALL_SITE(icall::PolygonCollider2D_SetPath_Internal);
REDER_CLASS_END()
} // namespace RederEngine
