#include "engine/physics2d/bindings/Physics2DBindings.h"

#include <bit>
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/physics2d/bindings/Physics2DArrays.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace collider2d_bindings
{
using namespace icall;

Collider2D& SelfCollider(System::Object* self) { return GetNativeSelf<Collider2D>(self); }
Vector2f ColliderVector(const Vector2ABI* value) { return std::bit_cast<Vector2f>(*value); }

bool GetIsTrigger(System::Object* self) { return SelfCollider(self).GetIsTrigger(); }
void SetIsTrigger(System::Object* self, bool trigger) { SelfCollider(self).SetIsTrigger(trigger); }
void GetOffset(System::Object* self, Vector2ABI* result) { *result = std::bit_cast<Vector2ABI>(SelfCollider(self).GetOffset()); }
void SetOffset(System::Object* self, const Vector2ABI* value) { SelfCollider(self).SetOffset(ColliderVector(value)); }
System::Object* GetAttachedRigidbody_Binding(System::Object* self) { return ToManaged(SelfCollider(self).GetAttachedRigidbody(true)); }

void GetBounds(System::Object* self, BoundsABI* result)
{
    const AABB bounds = SelfCollider(self).GetBounds();
    const Vector3f& center = bounds.GetCenter();
    const Vector3f& extent = bounds.GetExtent();
    *result = BoundsABI{{center.x, center.y, center.z}, {extent.x, extent.y, extent.z}};
}

void SetSharedMaterial(System::Object* self, System::Object* material)
{
    Collider2D& collider = SelfCollider(self);
    collider.SetMaterial(PPtr<PhysicsMaterial2D>::FromInstanceID(InstanceIDOfManagedObject(material)));
}

bool OverlapPoint(System::Object* self, const Vector2ABI* point) { return SelfCollider(self).OverlapPoint(ColliderVector(point)); }

void SetRadius(System::Object* self, float radius) { GetNativeSelf<CircleCollider2D>(self).SetRadius(radius); }

void GetSize(System::Object* self, Vector2ABI* result) { *result = std::bit_cast<Vector2ABI>(GetNativeSelf<BoxCollider2D>(self).GetSize()); }
void SetSize(System::Object* self, const Vector2ABI* value) { GetNativeSelf<BoxCollider2D>(self).SetSize(ColliderVector(value)); }

System::ArrayBase* GetPoints_Binding(System::Object* self)
{
    const PolygonCollider2D::Path points = GetNativeSelf<PolygonCollider2D>(self).GetPoints();
    return NewManagedVector2Array(points);
}

void SetPoints_Binding(System::Object* self, System::ArrayBase* points)
{
    PolygonCollider2D& polygon = GetNativeSelf<PolygonCollider2D>(self);
    ManagedArrayView<Vector2f> view(points);
    polygon.SetPoints(view.begin(), view.size());
}

void SetPathCount(System::Object* self, int32_t count) { GetNativeSelf<PolygonCollider2D>(self).SetPathCount(count); }

void SetPath_Binding(System::Object* self, int32_t index, System::ArrayBase* points)
{
    PolygonCollider2D& polygon = GetNativeSelf<PolygonCollider2D>(self);
    ManagedArrayView<Vector2f> view(points);
    polygon.SetPath(index, view.begin(), view.size());
}

float GetFriction(System::Object* self) { return GetNativeSelf<PhysicsMaterial2D>(self).GetFriction(); }
} // namespace collider2d_bindings

void RegisterCollider2DInternalCalls()
{
    using namespace collider2d_bindings;
    RegisterInternalCall<icall::Collider2D_get_isTrigger>(&GetIsTrigger);
    RegisterInternalCall<icall::Collider2D_set_isTrigger>(&SetIsTrigger);
    RegisterInternalCall<icall::Collider2D_get_offset_Injected>(&GetOffset);
    RegisterInternalCall<icall::Collider2D_set_offset_Injected>(&SetOffset);
    RegisterInternalCall<icall::Collider2D_get_attachedRigidbody>(&GetAttachedRigidbody_Binding);
    RegisterInternalCall<icall::Collider2D_get_bounds_Injected>(&GetBounds);
    RegisterInternalCall<icall::Collider2D_set_sharedMaterial>(&SetSharedMaterial);
    RegisterInternalCall<icall::Collider2D_OverlapPoint_Injected>(&OverlapPoint);
}

void RegisterCircleCollider2DInternalCalls()
{
    RegisterInternalCall<icall::CircleCollider2D_set_radius>(&collider2d_bindings::SetRadius);
}

void RegisterBoxCollider2DInternalCalls()
{
    RegisterInternalCall<icall::BoxCollider2D_get_size_Injected>(&collider2d_bindings::GetSize);
    RegisterInternalCall<icall::BoxCollider2D_set_size_Injected>(&collider2d_bindings::SetSize);
}

void RegisterPolygonCollider2DInternalCalls()
{
    using namespace collider2d_bindings;
    RegisterInternalCall<icall::PolygonCollider2D_get_points>(&GetPoints_Binding);
    RegisterInternalCall<icall::PolygonCollider2D_set_points>(&SetPoints_Binding);
    RegisterInternalCall<icall::PolygonCollider2D_set_pathCount>(&SetPathCount);
    RegisterInternalCall<icall::PolygonCollider2D_SetPath_Internal>(&SetPath_Binding);
}

void RegisterPhysicsMaterial2DInternalCalls()
{
    RegisterInternalCall<icall::PhysicsMaterial2D_get_friction>(&collider2d_bindings::GetFriction);
}
