// RederEngine.Collider and its two kinds: thin wrappers over the internal calls of the native
// colliders.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Rigidbody;
struct RaycastHit;

class Collider : public Component
{
    REDER_CLASS(Collider, Component);

    // The body whose actor holds the shape; null for a static collider.
    Ref<Rigidbody> get_attachedRigidbody();
    void set_isTrigger(bool value);
    Bounds get_bounds();
    // This collider alone; false from inside it or without a shape. The hit is cleared first.
    bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance);
};

class BoxCollider final : public Collider
{
    REDER_CLASS(BoxCollider, Collider);
    Vector3 get_center();
    void set_center(Vector3 value);
    Vector3 get_size();
    void set_size(Vector3 value);
};

class SphereCollider final : public Collider
{
    REDER_CLASS(SphereCollider, Collider);
    void set_radius(float value);
};
} // namespace RederEngine
