// CameraAttachment hangs its object in front of the main camera at a distance, at the view's
// lower-left corner, and reports the view's size there. CameraExtentKeeper keeps a camera's
// horizontal extent across screen aspects. ScreenPointer tracks the mouse in design units;
// ParentOriginSnap puts its object on its parent's origin once.
#pragma once
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"

class CameraAttachment final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraAttachment, RederEngine::MonoBehaviour);
    void Start();
    // Without a main camera (headless hosts) only the distance is kept.
    void Attach(float value);
    float get_Distance() { return distance; }
    static RederEngine::Vector2 ScreenSize();
    static float CameraAspect(Ref<RederEngine::Camera> camera) { return camera->get_aspect(); }
    // The view's lower-left corner at the distance, in the camera's local space, plus the offset.
    static RederEngine::Vector3 ViewCorner(Ref<RederEngine::Camera> camera, float distance, RederEngine::Vector3 offset);

    float distance;
    RederEngine::Vector2 fittedSize; // the view's width and height at the distance
    Ref<RederEngine::Transform> cachedTransform;
};

class CameraExtentKeeper final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraExtentKeeper, RederEngine::MonoBehaviour);
    void Start();
    void Apply();
    // The inverse of Apply for the stored aspect.
    void Capture();
    void RefreshAspect() { aspect = camera->get_aspect(); }
    float get_Aspect() { return aspect; }

    float halfWidth;     // orthographic half width to keep
    float horizontalFov; // degrees
    Ref<RederEngine::Camera> camera;
    float aspect;
};

class ScreenPointer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenPointer, RederEngine::MonoBehaviour);
    void Update();
    RederEngine::Vector2 get_Point() { return point; }

    RederEngine::Vector2 point;
    float designWidth;
};

class ParentOriginSnap final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ParentOriginSnap, RederEngine::MonoBehaviour);
    // Snaps, then removes itself.
    void Start();
};
