// CameraFraming: a screen window that shows part of the scene through a camera of its own whose
// off-centre projection is the main camera's frustum cut down to the window, so the window's
// picture lines up with the main one. It hangs in front of the main camera at a plane distance,
// sized to its footprint there, is a touch target through a box collider and may own a render layer
// the main camera stops drawing. ScrollingFraming drags its content with inertia and springs.
#pragma once
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/camera/ViewPlacement.h"
#include "game/services/input/TouchTarget.h"

class CameraFraming;

class FramingChangedHandler final : public DelegateOf<FramingChangedHandler, void(Ref<CameraFraming>, Ref<System::Object>)>
{
    REDER_CLASS(FramingChangedHandler, System::MulticastDelegate);
};

class CameraFraming : public TouchTarget, public IViewPlacementTarget
{
    REDER_CLASS(CameraFraming, TouchTarget);
    static constexpr int32_t kTouchHeld = kPressed;
    static constexpr int32_t kTouchReleased = kIdle;
    struct Statics
    {
        Ref<System::Collections::Generic::List<CameraFraming>> views; // started, not yet destroyed
        Ref<RederEngine::Camera> mainCamera;
        Ref<RederEngine::Transform> mainCameraTransform;
    };

    void ctor()
    {
        TouchTarget::ctor();
        showCamera = true;
    }
    // A window registers once it has started, not when it awakes.
    void Awake() {}
    void Start();
    void OnDestroy();
    static void CacheMainCamera();
    void EnsureViewCamera();
    virtual void SetViewportProjection(float x, float y, float width, float height);
    void SetColliderEnabled(bool on);
    bool HasCollider() { return RederEngine::Object::OperatorBool(collider3D); }
    // The ray's point on the window's plane, relative to the window; false outside it or for a
    // ray that runs along the plane.
    bool HitTest(RederEngine::Ray ray, RederEngine::Vector2& local);
    void ApplyCameraActive();
    void HideCamera();
    RederEngine::Rect get_ViewportRect() { return viewportRect; }
    RederEngine::Vector2 get_Size() { return size; }
    float get_PlaneDistance() { return planeDistance; }
    void set_PlaneDistance(float value) { planeDistance = value; }
    int32_t get_Layer() { return layer; }
    void set_Layer(int32_t value);
    // The main camera stops drawing every layer a view owns.
    static void UpdateCullingMask();
    void add_ProjectionChanged(Ref<FramingChangedHandler> handler);
    void remove_ProjectionChanged(Ref<FramingChangedHandler> handler);
    ViewPlacement GetPlacement() override;
    void SetPlacement(ViewPlacement placement) override;
    static RederEngine::Vector3 RayPoint(RederEngine::Ray ray, float depth);

    // The touch target's collider3D is the window's box collider; its state is kTouchHeld while a
    // touch is held.
    Ref<FramingChangedHandler> projectionChanged;
    RederEngine::Rect viewportRect; // viewport fractions
    float planeDistance;
    int32_t layer; // negative: none
    bool showCamera;
    Ref<RederEngine::Camera> viewCamera;
    Ref<RederEngine::Transform> viewCameraTransform;
    RederEngine::Vector2 size; // the footprint on the plane
};

class ScrollingFraming final : public CameraFraming
{
    REDER_CLASS(ScrollingFraming, CameraFraming);
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;

    void ctor()
    {
        CameraFraming::ctor();
        rubber = 0.4f;
    }
    void Start();
    void Update() { Coast(); }
    void SetViewportProjection(float x, float y, float width, float height) override;
    // Axis 1 is the width, 2 the height.
    float GetContentLength(int32_t axis);
    void SetContentLength(int32_t axis, float value);
    RederEngine::Vector2 get_ScrollOffset() { return scrollOffset; }
    // A touch is taken inside the window.
    bool TouchBegan(RederEngine::Ray ray);
    void TouchMoved(RederEngine::Ray ray) { Drag(ray); }
    void TouchEnded(RederEngine::Ray ray);
    // The touch dispatcher's phases: a drag never hands its touch over.
    bool OnTouchBegan(Ref<TouchEventArgs> args) override { return TouchBegan(args->Ray); }
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override { TouchEnded(args->Ray); }

    // Past an end: true with the distance d back to it.
    static bool Overscroll(float view, float content, float offset, float& d);
    float SpringForce(float view, float content, float offset);
    void SetScroll(float x, float y);
    void Drag(RederEngine::Ray ray);
    void Coast();

    RederEngine::Vector2 contentLength;
    int32_t axes;
    Ref<RederEngine::Transform> content;
    RederEngine::Vector2 lastTouch;
    RederEngine::Vector2 scrollOffset;
    RederEngine::Vector2 velocity;
    float rubber; // share of a drag applied while overscrolled

private:
    // System.ArgumentOutOfRangeException naming any axis but 1 and 2.
    float& ContentLengthOf(int32_t axis);
    bool OverscrolledX(float& d) { return Overscroll(size.x, contentLength.x, scrollOffset.x, d); }
    bool OverscrolledY(float& d) { return Overscroll(size.y, contentLength.y, -scrollOffset.y, d); }
};
