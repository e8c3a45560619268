// RederEngine.Camera: the managed face of the engine's camera component. Nearly every member is
// one internal call; the managed side adds the default eye of the conversions, the all-cameras
// array check and the three render callbacks the engine fires around each camera.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class GameObject;
class RenderTexture;

class Camera final : public Behaviour
{
    REDER_CLASS(Camera, Behaviour);

public:
    class CameraCallback final : public DelegateOf<CameraCallback, void(Ref<Camera>)>
    {
        REDER_CLASS(CameraCallback, System::MulticastDelegate);
    };

    // The eye (MonoOrStereoscopicEye) the conversions without one pass.
    static constexpr int32_t Mono = 2;

    // No member sets these; scripts and tests store handlers directly.
    struct Statics
    {
        Ref<CameraCallback> onPreCull;
        Ref<CameraCallback> onPreRender;
        Ref<CameraCallback> onPostRender;
        static void cctor(Statics&) {}
    };

    float get_nearClipPlane();
    float get_farClipPlane();
    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_transparencySortMode(int32_t value);
    float get_depth();
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    void set_backgroundColor(Color value);
    int32_t get_clearFlags();
    void set_clearFlags(int32_t value);
    Rect get_rect();
    void set_rect(Rect value);
    Rect get_pixelRect();
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    Ref<RenderTexture> get_targetTexture();
    int32_t get_targetDisplay();
    Matrix4x4 get_worldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();
    void set_projectionMatrix(Matrix4x4 value);

    Vector3 WorldToScreenPoint(Vector3 position, int32_t eye);
    Vector3 WorldToScreenPoint(Vector3 position) { return WorldToScreenPoint(position, Mono); }
    Vector3 ViewportToWorldPoint(Vector3 position, int32_t eye);
    Vector3 ViewportToWorldPoint(Vector3 position) { return ViewportToWorldPoint(position, Mono); }
    Vector3 ScreenToWorldPoint(Vector3 position, int32_t eye);
    Vector3 ScreenToWorldPoint(Vector3 position) { return ScreenToWorldPoint(position, Mono); }
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector2 position, int32_t eye);
    // z is dropped.
    Ray ScreenPointToRay(Vector3 position, int32_t eye) { return ScreenPointToRay(Vector2{position.x, position.y}, eye); }
    Ray ScreenPointToRay(Vector3 position) { return ScreenPointToRay(position, Mono); }
    Ref<GameObject> RaycastTry(Ray ray, float distance, int32_t layerMask);
    Ref<GameObject> RaycastTry2D(Ray ray, float distance, int32_t layerMask);

    static Ref<Camera> get_main();
    static Ref<Camera> get_current();
    static int32_t GetAllCamerasCount();
    static int32_t get_allCamerasCount() { return GetAllCamerasCount(); }
    static int32_t GetAllCamerasImpl(Ref<System::Array<Camera>> cam);
    // System.NullReferenceException for null, System.ArgumentException when shorter than the
    // camera count; else the number of cameras written from index 0.
    static int32_t GetAllCameras(Ref<System::Array<Camera>> cameras);

    // Engine entry points around each camera's rendering.
    static void FireOnPreCull(Ref<Camera> cam);
    static void FireOnPreRender(Ref<Camera> cam);
    static void FireOnPostRender(Ref<Camera> cam);
};
} // namespace RederEngine
