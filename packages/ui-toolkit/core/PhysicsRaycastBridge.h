// RederEngine.UI.PhysicsRaycastBridge: the engine's 3D and 2D ray queries, found by name once, so
// that the toolkit runs in a player without either physics module. A query whose method is not
// loaded stays empty and its callers skip that kind of cast.
#pragma once
#include "api/core/math/Ray.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics3d/PhysicsScene.h"
#include "engine/scripting/runtime/ManagedArray.h"

struct ManagedMethod;

namespace RederEngine::UI
{
class PhysicsRaycastBridge final : public System::Object
{
    REDER_CLASS(PhysicsRaycastBridge, System::Object);

    struct Statics
    {
        Ref<PhysicsRaycastBridge> s_Instance;
        static void cctor(Statics&) {}
    };

    static Ref<PhysicsRaycastBridge> Instance();
    // Forgets the methods found, for a runtime whose assemblies changed.
    static void Reset() { StaticsOf<PhysicsRaycastBridge>().s_Instance = nullptr; }

    bool HasRaycast3D() const { return Raycast3D != nullptr; }
    bool HasRaycast2D() const { return Raycast2D != nullptr; }
    bool HasRaycastAll3D() const { return raycastAll3D != nullptr; }
    bool HasRaycastNonAlloc3D() const { return raycastNonAlloc3D != nullptr; }
    bool HasRayIntersectionAll2D() const { return rayIntersectionAll2D != nullptr; }
    bool HasRayIntersectionNonAlloc2D() const { return rayIntersectionNonAlloc2D != nullptr; }

    // Each calls the found method; a missing one answers nothing (null or 0).
    Ref<System::Array<RaycastHit>> RaycastAll3D(Ray ray, float distance, int32_t layerMask);
    int32_t RaycastNonAlloc3D(Ray ray, Ref<System::Array<RaycastHit>> hits, float distance, int32_t layerMask);
    Ref<System::Array<RaycastHit2D>> RayIntersectionAll2D(Ray ray, float distance, int32_t layerMask);
    int32_t RayIntersectionNonAlloc2D(Ray ray, Ref<System::Array<RaycastHit2D>> hits, float distance, int32_t layerMask);

    ManagedMethod* Raycast3D;
    ManagedMethod* Raycast2D;
    ManagedMethod* raycastAll3D;
    ManagedMethod* rayIntersectionAll2D;
    ManagedMethod* rayIntersectionNonAlloc2D;
    ManagedMethod* raycastNonAlloc3D;

private:
    void FindMethods();
};
} // namespace RederEngine::UI
