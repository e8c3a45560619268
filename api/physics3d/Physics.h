// RederEngine.Physics: the project's 3D physics settings and the collider-pair ignore, as scripts
// see them.
#pragma once
#include <limits>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Vector3.h"
#include "api/physics3d/PhysicsScene.h"

namespace RederEngine
{
class Collider;

class Physics final : public System::Object
{
    REDER_CLASS(Physics, System::Object);

    // Every layer but layer 2.
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr int32_t AllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vector3 get_gravity();
    static PhysicsScene get_defaultPhysicsScene();

    // Each runs in the default scene; defaults: +inf, DefaultRaycastLayers, UseGlobal.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Ray ray, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    // The by-ray forms with a hit record or hit array come with and without the trigger rule, as
    // the UI raycasters look them up by their parameters.
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers)
    {
        return Raycast(ray, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    // Unsorted; empty for a zero direction.
    static Ref<System::Array<RaycastHit>> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                                     int32_t layerMask = DefaultRaycastLayers,
                                                     QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    static Ref<System::Array<RaycastHit>> RaycastAll(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction);
    static Ref<System::Array<RaycastHit>> RaycastAll(Ray ray, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers)
    {
        return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    // At most results.Length hits, the first the scene reports.
    static int32_t RaycastNonAlloc(Vector3 origin, Vector3 direction, Ref<System::Array<RaycastHit>> results, float maxDistance = kInfinity,
                                   int32_t layerMask = DefaultRaycastLayers, QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    static int32_t RaycastNonAlloc(Ray ray, Ref<System::Array<RaycastHit>> results, float maxDistance, int32_t layerMask,
                                   QueryTriggerInteraction interaction);
    static int32_t RaycastNonAlloc(Ray ray, Ref<System::Array<RaycastHit>> results, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers)
    {
        return RaycastNonAlloc(ray, results, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kInfinity,
                           int32_t layerMask = DefaultRaycastLayers, QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    static Ref<System::Array<Collider>> OverlapSphere(Vector3 position, float radius, int32_t layerMask = AllLayers,
                                                           QueryTriggerInteraction interaction = QueryTriggerInteraction::UseGlobal);
    // System.NullReferenceException for a null or destroyed collider.
    static void IgnoreCollision(Ref<Collider> collider1, Ref<Collider> collider2, bool ignore);
    static void IgnoreCollision(Ref<Collider> collider1, Ref<Collider> collider2) { IgnoreCollision(collider1, collider2, true); }
};
} // namespace RederEngine
