// The records of the 3D queries (RederEngine.RaycastHit, RederEngine.QueryTriggerInteraction) and
// RederEngine.PhysicsScene, the handle that runs a query on one 3D physics scene.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Collider;

enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    uint32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    int32_t m_Collider; // InstanceID

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    int32_t get_triangleIndex() const { return int32_t(m_FaceID); }
    // Null when the collider was destroyed since the query.
    Ref<Collider> get_collider() const;
};

struct PhysicsScene
{
    int32_t m_Handle;

    // A direction no longer than the smallest float answers false without a query.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction);
    // The hit is cleared first.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction interaction);
    int32_t Raycast(Vector3 origin, Vector3 direction, Ref<System::Array<RaycastHit>> raycastHits, float maxDistance, int32_t layerMask,
                    QueryTriggerInteraction interaction);
    Ref<System::String> ToString() const;
    // Only a boxed scene with the same handle.
    bool Equals(Ref<System::Object> other) const;
    bool Equals(PhysicsScene other) const { return m_Handle == other.m_Handle; }
    int32_t GetHashCode() const { return m_Handle; }
};
} // namespace RederEngine

REDER_ENUM(RederEngine::QueryTriggerInteraction);
REDER_VALUE_TYPE(RederEngine::RaycastHit);
REDER_VALUE_TYPE(RederEngine::PhysicsScene);
