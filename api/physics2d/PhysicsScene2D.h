// The records of the 2D queries (RederEngine.ContactFilter2D, RederEngine.RaycastHit2D) and
// RederEngine.PhysicsScene2D, the handle that runs a query on one 2D physics scene.
#pragma once
#include <cstdint>
#include "api/core/math/Ray.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Collider2D;
class Rigidbody2D;

struct ContactFilter2D
{
    static constexpr float kNormalAngleUpperLimit = 359.9999f;

    bool m_UseTriggers;
    bool m_UseLayerMask;
    bool m_UseDepth;
    bool m_UseOutsideDepth;
    bool m_UseNormalAngle;
    bool m_UseOutsideNormalAngle;
    int32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    float m_MinNormalAngle;
    float m_MaxNormalAngle;

    // Infinite or NaN depths become the largest finite floats, angles land in 0 .. 359.9999,
    // and both ranges are put in order.
    void Sanitize();
    // Layer mask and depth on, triggers as the queries-hit-triggers setting says.
    static ContactFilter2D CreateFromLayerMask(int32_t layerMask, float minDepth, float maxDepth);
    ContactFilter2D AcceptAll();
    void FilterByLayers(int32_t layerMask);
    void FilterByDepth(float minDepth, float maxDepth);
};

// All zeros is no hit.
struct RaycastHit2D
{
    Vector2 centroid;
    Vector2 point;
    Vector2 normal;
    float distance;
    float fraction;
    int32_t collider; // InstanceID, 0 for none

    Vector2 get_point() const { return point; }
    Vector2 get_normal() const { return normal; }
    float get_distance() const { return distance; }
    Ref<Collider2D> get_collider() const;
    Ref<Rigidbody2D> get_rigidbody() const;
    // True exactly when the hit collider is alive.
    static bool ToBool(RaycastHit2D hit);
};

struct PhysicsScene2D
{
    int32_t m_Handle;

    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) const;
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter) const;
    int32_t Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter, Ref<System::Array<RaycastHit2D>> results) const;
    RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, ContactFilter2D contactFilter) const;
    int32_t GetRayIntersection(Ray ray, float distance, Ref<System::Array<RaycastHit2D>> results, int32_t layerMask) const;
    Ref<Collider2D> OverlapPoint(Vector2 point, int32_t layerMask) const;
    Ref<Collider2D> OverlapPoint(Vector2 point, ContactFilter2D contactFilter) const;
    Ref<Collider2D> OverlapCircle(Vector2 point, float radius, ContactFilter2D contactFilter) const;

    static RaycastHit2D Raycast(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter);
    static int32_t Raycast(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter,
                           Ref<System::Array<RaycastHit2D>> results);
    static RaycastHit2D CircleCast(PhysicsScene2D scene, Vector2 origin, float radius, Vector2 direction, float distance,
                                   ContactFilter2D contactFilter);
    static int32_t GetRayIntersection(PhysicsScene2D scene, Vector3 origin, Vector3 direction, float distance, int32_t layerMask,
                                      Ref<System::Array<RaycastHit2D>> results);
    static Ref<Collider2D> OverlapPoint(PhysicsScene2D scene, Vector2 point, ContactFilter2D contactFilter);
    static Ref<Collider2D> OverlapCircle(PhysicsScene2D scene, Vector2 point, float radius, ContactFilter2D contactFilter);

    Ref<System::String> ToString() const;
    int32_t GetHashCode() const { return m_Handle; }
    // Only a boxed scene with the same handle.
    bool Equals(Ref<System::Object> other) const;
    bool Equals(PhysicsScene2D other) const { return m_Handle == other.m_Handle; }
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::ContactFilter2D);
REDER_VALUE_TYPE(RederEngine::RaycastHit2D);
REDER_VALUE_TYPE(RederEngine::PhysicsScene2D);
