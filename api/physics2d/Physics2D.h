// RederEngine.Physics2D: the global 2D physics values, collision ignoring and the queries on the
// default 2D physics scene, each filling in the defaults of its shorter forms.
#pragma once
#include <cstdint>
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class Rigidbody2D;

class Physics2D final : public System::Object
{
    REDER_CLASS(Physics2D, System::Object);

    // Every layer but layer 2.
    static constexpr int32_t DefaultRaycastLayers = -5;

    struct Statics
    {
        // Made by the class constructor and never read.
        Ref<System::Collections::Generic::List<Rigidbody2D>> m_PendingBodies;
        static void cctor(Statics& statics);
    };

    static PhysicsScene2D get_defaultPhysicsScene();
    static Vector2 get_gravity();
    static bool get_queriesHitTriggers();
    static void set_queriesHitTriggers(bool value);
    static bool get_queriesStartInColliders();
    static void set_queriesStartInColliders(bool value);
    static float get_linearSleepTolerance();
    static float get_angularSleepTolerance();

    static void IgnoreCollision(Ref<Collider2D> collider1, Ref<Collider2D> collider2);
    static void IgnoreCollision(Ref<Collider2D> collider1, Ref<Collider2D> collider2, bool ignore);
    // System.ArgumentOutOfRangeException for a layer outside 0 .. 31, the first layer first.
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);
    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth);
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, Ref<System::Array<RaycastHit2D>> results);
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, Ref<System::Array<RaycastHit2D>> results,
                           float distance);
    static int32_t RaycastNonAlloc(Vector2 origin, Vector2 direction, Ref<System::Array<RaycastHit2D>> results, float distance,
                                   int32_t layerMask);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(Ray ray);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(Ray ray, float distance);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(PhysicsScene2D scene, Vector3 origin, Vector3 direction, float distance,
                                                                  int32_t layerMask);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results, float distance);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results, float distance, int32_t layerMask);
    static Ref<Collider2D> OverlapPoint(Vector2 point);
    static Ref<Collider2D> OverlapPoint(Vector2 point, int32_t layerMask);
    static Ref<System::Array<Collider2D>> OverlapPointAll(Vector2 point, int32_t layerMask);
    static Ref<System::Array<Collider2D>> OverlapPointAll(PhysicsScene2D scene, Vector2 point, ContactFilter2D contactFilter);
    static Ref<Collider2D> OverlapCircle(Vector2 point, float radius, int32_t layerMask);
    static Ref<System::Array<Collider2D>> OverlapCircleAll(Vector2 point, float radius);
    static Ref<System::Array<Collider2D>> OverlapCircleAll(PhysicsScene2D scene, Vector2 point, float radius, ContactFilter2D contactFilter);
    static int32_t GetContacts(Ref<Rigidbody2D> rigidbody, ContactFilter2D contactFilter, Ref<System::Array<ContactPoint2D>> contacts);
    static int32_t GetRigidbodyContacts(Ref<Rigidbody2D> rigidbody, ContactFilter2D contactFilter, Ref<System::Array<ContactPoint2D>> contacts);
    static int32_t GetColliderContacts(Ref<Collider2D> collider, ContactFilter2D contactFilter, Ref<System::Array<ContactPoint2D>> contacts);
};
} // namespace RederEngine
