// RederEngine.Collider2D and its kinds, and RederEngine.PhysicsMaterial2D: thin wrappers over the
// internal calls of the native colliders.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Rigidbody2D;
struct ContactPoint2D;

class PhysicsMaterial2D final : public Object
{
    REDER_CLASS(PhysicsMaterial2D, Object);
    float get_friction();
};

class Collider2D : public Behaviour
{
    REDER_CLASS(Collider2D, Behaviour);

    bool get_isTrigger();
    void set_isTrigger(bool value);
    Vector2 get_offset();
    void set_offset(Vector2 value);
    Ref<Rigidbody2D> get_attachedRigidbody();
    Bounds get_bounds();
    void set_sharedMaterial(Ref<PhysicsMaterial2D> value);
    bool OverlapPoint(Vector2 point);
    // This collider's touching contacts, seen from its side; at most contacts.Length points.
    int32_t GetContacts(Ref<System::Array<ContactPoint2D>> contacts);
};

class CircleCollider2D final : public Collider2D
{
    REDER_CLASS(CircleCollider2D, Collider2D);
    void set_radius(float value);
};

class BoxCollider2D final : public Collider2D
{
    REDER_CLASS(BoxCollider2D, Collider2D);
    Vector2 get_size();
    void set_size(Vector2 value);
};

class PolygonCollider2D final : public Collider2D
{
    REDER_CLASS(PolygonCollider2D, Collider2D);
    Ref<System::Array<Vector2>> get_points();
    void set_points(Ref<System::Array<Vector2>> value);
    void set_pathCount(int32_t value);
    // System.ArgumentOutOfRangeException for a negative index, before the engine is asked.
    void SetPath(int32_t index, Ref<System::Array<Vector2>> points);
};
} // namespace RederEngine
