#include "engine/physics2d/bindings/Physics2DBindings.h"

#include <bit>
#include <cstring>
#include "engine/objects/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ContactReports2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/physics2d/bindings/Physics2DArrays.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace physics2d_query_bindings
{
using namespace icall;

Vector2f QueryVector2(const Vector2ABI* value) { return std::bit_cast<Vector2f>(*value); }
Vector3f QueryVector3(const Vector3ABI* value) { return Vector3f(value->x, value->y, value->z); }
const ContactFilter& QueryFilter(const ContactFilter2DABI* filter) { return *reinterpret_cast<const ContactFilter*>(filter); }

void StoreHit(RaycastHit2DABI* out, const RaycastHit2D& hit)
{
    std::memcpy(out, &hit, sizeof(RaycastHit2DABI));
}

// ---- PhysicsScene2D

void Raycast(const PhysicsScene2DABI* scene, const Vector2ABI* origin, const Vector2ABI* direction, float distance,
             const ContactFilter2DABI* filter, RaycastHit2DABI* hit)
{
    *hit = RaycastHit2DABI{};
    StoreHit(hit, PhysicsQuery2D::Raycast_Binding(scene->handle, QueryVector2(origin), QueryVector2(direction), distance, QueryFilter(filter)));
}

int32_t RaycastNonAlloc(const PhysicsScene2DABI* scene, const Vector2ABI* origin, const Vector2ABI* direction, float distance,
                        const ContactFilter2DABI* filter, System::ArrayBase* results)
{
    ArrayOutView<RaycastHit2D> view(results, "RaycastHit2D");
    const int32_t count = PhysicsQuery2D::RaycastNonAlloc_Binding(scene->handle, QueryVector2(origin), QueryVector2(direction), distance,
                                                                  QueryFilter(filter), view.Data(), view.Capacity());
    view.Finish();
    return count;
}

void CircleCast(const PhysicsScene2DABI* scene, const Vector2ABI* origin, float radius, const Vector2ABI* direction, float distance,
                const ContactFilter2DABI* filter, RaycastHit2DABI* hit)
{
    *hit = RaycastHit2DABI{};
    StoreHit(hit, PhysicsQuery2D::CircleCast_Binding(scene->handle, QueryVector2(origin), radius, QueryVector2(direction), distance,
                                                     QueryFilter(filter)));
}

int32_t GetRayIntersectionNonAlloc(const PhysicsScene2DABI* scene, const Vector3ABI* origin, const Vector3ABI* direction, float distance,
                                   int32_t layerMask, System::ArrayBase* results)
{
    ArrayOutView<RaycastHit2D> view(results, "RaycastHit2D");
    const int32_t count = PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(scene->handle, QueryVector3(origin), QueryVector3(direction), distance,
                                                                             layerMask, view.Data(), view.Capacity());
    view.Finish();
    return count;
}

System::Object* OverlapPoint(const PhysicsScene2DABI* scene, const Vector2ABI* point, const ContactFilter2DABI* filter)
{
    return ToManaged(PhysicsQuery2D::OverlapPoint_Binding(scene->handle, QueryVector2(point), QueryFilter(filter)));
}

System::Object* OverlapCircle(const PhysicsScene2DABI* scene, const Vector2ABI* point, float radius, const ContactFilter2DABI* filter)
{
    return ToManaged(PhysicsQuery2D::OverlapCircle_Binding(scene->handle, QueryVector2(point), radius, QueryFilter(filter)));
}

// ---- Physics2D

void DefaultPhysicsSceneHandle(PhysicsScene2DABI* scene)
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        scene->handle = manager->GetDefaultPhysicsScene();
}

void GetGravity(Vector2ABI* gravity)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        *gravity = std::bit_cast<Vector2ABI>(settings->GetGravity());
}

bool GetQueriesHitTriggers()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr && settings->GetQueriesHitTriggers();
}

void SetQueriesHitTriggers(bool value)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetQueriesHitTriggers(value);
}

bool GetQueriesStartInColliders()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr && settings->GetQueriesStartInColliders();
}

void SetQueriesStartInColliders(bool value)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetQueriesStartInColliders(value);
}

float GetLinearSleepTolerance()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr ? settings->GetLinearSleepTolerance() : 0.0f;
}

float GetAngularSleepTolerance()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr ? settings->GetAngularSleepTolerance() : 0.0f;
}

// Colliders of different scenes, or without one, are left alone.
void IgnoreCollision_Binding(Collider2D& first, Collider2D& second, bool ignore)
{
    PhysicsManager2D* manager = GetPhysicsManager2DInstance();
    if (manager == nullptr || first.GetGameObjectPtr() == nullptr || second.GetGameObjectPtr() == nullptr)
        return;
    PhysicsScene2D* scene = manager->GetPhysicsScene(first.GetGameObject());
    if (scene != nullptr && scene == manager->GetPhysicsScene(second.GetGameObject()))
        scene->IgnoreCollision(&first, &second, ignore);
}

void IgnoreCollision(System::Object* collider1, System::Object* collider2, bool ignore)
{
    Collider2D& first = static_cast<Collider2D&>(GetRequiredNativeArgument(collider1, "collider1"));
    Collider2D& second = static_cast<Collider2D&>(GetRequiredNativeArgument(collider2, "collider2"));
    IgnoreCollision_Binding(first, second, ignore);
}

void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr && settings->GetIgnoreLayerCollision(layer1, layer2);
}

System::ArrayBase* GetRayIntersectionAll(const PhysicsScene2DABI* scene, const Vector3ABI* origin, const Vector3ABI* direction, float distance,
                                         int32_t layerMask)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    PhysicsQuery2D::GetRayIntersectionAll_Binding(scene->handle, QueryVector3(origin), QueryVector3(direction), distance, layerMask, hits);
    return MakeRaycastHit2DArray(hits);
}

System::ArrayBase* OverlapPointAll(const PhysicsScene2DABI* scene, const Vector2ABI* point, const ContactFilter2DABI* filter)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    PhysicsQuery2D::OverlapPointAll_Binding(scene->handle, QueryVector2(point), QueryFilter(filter), colliders);
    return MakeCollider2DArray(colliders);
}

System::ArrayBase* OverlapCircleAll(const PhysicsScene2DABI* scene, const Vector2ABI* point, float radius, const ContactFilter2DABI* filter)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    PhysicsQuery2D::OverlapCircleAll_Binding(scene->handle, QueryVector2(point), radius, QueryFilter(filter), colliders);
    return MakeCollider2DArray(colliders);
}

int32_t GetRigidbodyContacts(System::Object* rigidbody, const ContactFilter2DABI* filter, System::ArrayBase* contacts)
{
    const Rigidbody2D& body = static_cast<Rigidbody2D&>(GetRequiredNativeArgument(rigidbody, "rigidbody"));
    ArrayOutView<ScriptingContactPoint2D> view(contacts, "ContactPoint2D");
    const int32_t count = PhysicsQuery2D::GetRigidbodyContacts_Binding(body, QueryFilter(filter), view.Data(), view.Capacity());
    view.Finish();
    return count;
}

int32_t GetColliderContacts(System::Object* collider, const ContactFilter2DABI* filter, System::ArrayBase* contacts)
{
    const Collider2D& own = static_cast<Collider2D&>(GetRequiredNativeArgument(collider, "collider"));
    ArrayOutView<ScriptingContactPoint2D> view(contacts, "ContactPoint2D");
    const int32_t count = PhysicsQuery2D::GetColliderContacts_Binding(own, QueryFilter(filter), view.Data(), view.Capacity());
    view.Finish();
    return count;
}
} // namespace physics2d_query_bindings

void RegisterPhysicsScene2DInternalCalls()
{
    using namespace physics2d_query_bindings;
    RegisterInternalCall<icall::PhysicsScene2D_Raycast_Internal_Injected>(&Raycast);
    RegisterInternalCall<icall::PhysicsScene2D_RaycastNonAlloc_Internal_Injected>(&RaycastNonAlloc);
    RegisterInternalCall<icall::PhysicsScene2D_CircleCast_Internal_Injected>(&CircleCast);
    RegisterInternalCall<icall::PhysicsScene2D_GetRayIntersectionNonAlloc_Internal_Injected>(&GetRayIntersectionNonAlloc);
    RegisterInternalCall<icall::PhysicsScene2D_OverlapPoint_Internal_Injected>(&OverlapPoint);
    RegisterInternalCall<icall::PhysicsScene2D_OverlapCircle_Internal_Injected>(&OverlapCircle);
}

void RegisterPhysics2DClassInternalCalls()
{
    using namespace physics2d_query_bindings;
    RegisterInternalCall<icall::Physics2D_get_defaultPhysicsScene_Injected>(&DefaultPhysicsSceneHandle);
    RegisterInternalCall<icall::Physics2D_get_gravity_Injected>(&GetGravity);
    RegisterInternalCall<icall::Physics2D_get_queriesHitTriggers>(&GetQueriesHitTriggers);
    RegisterInternalCall<icall::Physics2D_set_queriesHitTriggers>(&SetQueriesHitTriggers);
    RegisterInternalCall<icall::Physics2D_get_queriesStartInColliders>(&GetQueriesStartInColliders);
    RegisterInternalCall<icall::Physics2D_set_queriesStartInColliders>(&SetQueriesStartInColliders);
    RegisterInternalCall<icall::Physics2D_get_linearSleepTolerance>(&GetLinearSleepTolerance);
    RegisterInternalCall<icall::Physics2D_get_angularSleepTolerance>(&GetAngularSleepTolerance);
    RegisterInternalCall<icall::Physics2D_IgnoreCollision>(&IgnoreCollision);
    RegisterInternalCall<icall::Physics2D_IgnoreLayerCollision_Internal>(&IgnoreLayerCollision);
    RegisterInternalCall<icall::Physics2D_GetIgnoreLayerCollision_Internal>(&GetIgnoreLayerCollision);
    RegisterInternalCall<icall::Physics2D_GetRayIntersectionAll_Internal_Injected>(&GetRayIntersectionAll);
    RegisterInternalCall<icall::Physics2D_OverlapPointAll_Internal_Injected>(&OverlapPointAll);
    RegisterInternalCall<icall::Physics2D_OverlapCircleAll_Internal_Injected>(&OverlapCircleAll);
    RegisterInternalCall<icall::Physics2D_GetRigidbodyContacts_Injected>(&GetRigidbodyContacts);
    RegisterInternalCall<icall::Physics2D_GetColliderContacts_Injected>(&GetColliderContacts);
}
