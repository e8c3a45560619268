// What a ray, a moving circle, a point or a circle touches in one 2D physics scene, filtered by
// a contact filter, in a fixed order: casts by fraction, overlaps by depth (world z).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics2d/IPhysics2D.h"

class Collider2D;
class Rigidbody2D;
struct ScriptingContactPoint2D;
typedef int32_t InstanceID;

// The native record of the managed ContactFilter2D, field for field.
struct ContactFilter
{
    uint8_t m_UseTriggers = 0;
    uint8_t m_UseLayerMask = 0;
    uint8_t m_UseDepth = 0;
    uint8_t m_UseOutsideDepth = 0;
    uint8_t m_UseNormalAngle = 0;
    uint8_t m_UseOutsideNormalAngle = 0;
    int32_t m_LayerMask = 0;
    float m_MinDepth = 0.0f;
    float m_MaxDepth = 0.0f;
    float m_MinNormalAngle = 0.0f;
    float m_MaxNormalAngle = 0.0f;

    // Infinite depths become the largest floats; angles within 0 .. 359.9999; both ranges ordered.
    void Sanitise();
};

// The managed RaycastHit2D, field for field.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    InstanceID collider = 0;
};

class PhysicsQuery2D
{
public:
    // An unknown or empty scene, or no room for results, gives no hits.
    static RaycastHit2D Raycast_Binding(PhysicsSceneHandle2D scene, const Vector2f& origin, const Vector2f& direction, float distance,
                                        const ContactFilter& filter);
    static int32_t RaycastNonAlloc_Binding(PhysicsSceneHandle2D scene, const Vector2f& origin, const Vector2f& direction, float distance,
                                           const ContactFilter& filter, RaycastHit2D* results, int32_t capacity);
    static RaycastHit2D CircleCast_Binding(PhysicsSceneHandle2D scene, const Vector2f& origin, float radius, const Vector2f& direction,
                                           float distance, const ContactFilter& filter);
    // The camera's picking: the 3D ray through colliders at their own depths.
    static int32_t GetRayIntersectionNonAlloc_Binding(PhysicsSceneHandle2D scene, const Vector3f& origin, const Vector3f& direction, float distance,
                                                      int32_t layerMask, RaycastHit2D* results, int32_t capacity);
    static void GetRayIntersectionAll_Binding(PhysicsSceneHandle2D scene, const Vector3f& origin, const Vector3f& direction, float distance,
                                              int32_t layerMask, dynamic_array<RaycastHit2D>& results);
    // The touching, non-trigger contacts of the body, seen from its side, at most capacity points.
    static int32_t GetRigidbodyContacts_Binding(const Rigidbody2D& rigidbody, const ContactFilter& filter, ScriptingContactPoint2D* results,
                                                int32_t capacity);
    // The same for one collider: only the pairs it is part of, seen from its side.
    static int32_t GetColliderContacts_Binding(const Collider2D& collider, const ContactFilter& filter, ScriptingContactPoint2D* results,
                                               int32_t capacity);
    static Collider2D* OverlapPoint_Binding(PhysicsSceneHandle2D scene, const Vector2f& point, const ContactFilter& filter);
    static void OverlapPointAll_Binding(PhysicsSceneHandle2D scene, const Vector2f& point, const ContactFilter& filter,
                                        dynamic_array<Collider2D*>& results);
    static Collider2D* OverlapCircle_Binding(PhysicsSceneHandle2D scene, const Vector2f& centre, float radius, const ContactFilter& filter);
    static void OverlapCircleAll_Binding(PhysicsSceneHandle2D scene, const Vector2f& centre, float radius, const ContactFilter& filter,
                                         dynamic_array<Collider2D*>& results);
};
