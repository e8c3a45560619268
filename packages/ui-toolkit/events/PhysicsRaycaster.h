// RederEngine.UI.PhysicsRaycaster ("Event/Physics Raycaster") and Physics2DRaycaster ("Event/
// Physics 2D Raycaster"): what 3D or 2D colliders lie under a pointer, cast through the camera on
// their object (or the main camera) by the physics bridge's queries. A missing query adds nothing.
#pragma once
#include "packages/ui-toolkit/core/PhysicsRaycastBridge.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"

namespace RederEngine::UI
{
class PhysicsRaycaster : public RaycasterBase
{
    REDER_CLASS(PhysicsRaycaster, RaycasterBase);

    static constexpr int32_t kNoCameraDepth = 0xFFFFFF;

    void ctor();

    Ref<Camera> EventCamera() override;
    // The camera's depth truncated, or 16777215 without a camera.
    int32_t CameraDepth();
    // The camera's culling mask and the event mask, or -1 without a camera.
    int32_t EffectiveMask();
    int32_t get_eventMask() { return eventLayerMask; }
    void set_eventMask(int32_t value) { eventLayerMask = value; }
    int32_t get_maxRayIntersections() { return maxHits; }
    void set_maxRayIntersections(int32_t value) { maxHits = value; }
    // False without a camera, on another display, or outside the camera's pixel rect (its right
    // and top edges are outside).
    bool ComputeRay(Ref<PointerEventRecord> record, Ray& ray, int32_t& displayIndex, float& distance);
    // Nearest first.
    void Raycast(Ref<PointerEventRecord> record, Ref<System::Collections::Generic::List<RaycastResult>> results) override;

    Ref<Camera> cachedCamera;
    int32_t eventLayerMask;
    int32_t maxHits;
    int32_t lastMaxHits;
    Ref<System::Array<RaycastHit>> hitBuffer;
};

class Physics2DRaycaster : public PhysicsRaycaster
{
    REDER_CLASS(Physics2DRaycaster, PhysicsRaycaster);

    // In the order the 2D query gives; sorting layer and order of the hit object's renderer.
    void Raycast(Ref<PointerEventRecord> record, Ref<System::Collections::Generic::List<RaycastResult>> results) override;

    Ref<System::Array<RaycastHit2D>> hitBuffer2D;
};
} // namespace RederEngine::UI
