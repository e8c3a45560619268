#include "api/core/Camera.h"

#include <bit>
#include "api/core/GameObject.h"
#include "api/core/RenderTexture.h"
#include "api/core/Texture.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
float Camera::get_nearClipPlane() { return InternalCall<icall::Camera_get_nearClipPlane>()(this); }
float Camera::get_farClipPlane() { return InternalCall<icall::Camera_get_farClipPlane>()(this); }
float Camera::get_fieldOfView() { return InternalCall<icall::Camera_get_fieldOfView>()(this); }
void Camera::set_fieldOfView(float value) { InternalCall<icall::Camera_set_fieldOfView>()(this, value); }
float Camera::get_orthographicSize() { return InternalCall<icall::Camera_get_orthographicSize>()(this); }
void Camera::set_orthographicSize(float value) { InternalCall<icall::Camera_set_orthographicSize>()(this, value); }
bool Camera::get_orthographic() { return InternalCall<icall::Camera_get_orthographic>()(this); }
void Camera::set_transparencySortMode(int32_t value) { InternalCall<icall::Camera_set_transparencySortMode>()(this, value); }
float Camera::get_depth() { return InternalCall<icall::Camera_get_depth>()(this); }
float Camera::get_aspect() { return InternalCall<icall::Camera_get_aspect>()(this); }
int32_t Camera::get_cullingMask() { return InternalCall<icall::Camera_get_cullingMask>()(this); }
void Camera::set_cullingMask(int32_t value) { InternalCall<icall::Camera_set_cullingMask>()(this, value); }
int32_t Camera::get_eventMask() { return InternalCall<icall::Camera_get_eventMask>()(this); }

void Camera::set_backgroundColor(Color value)
{
    const icall::ColorABI color = std::bit_cast<icall::ColorABI>(value);
    InternalCall<icall::Camera_set_backgroundColor_Injected>()(this, &color);
}

int32_t Camera::get_clearFlags() { return InternalCall<icall::Camera_get_clearFlags>()(this); }
void Camera::set_clearFlags(int32_t value) { InternalCall<icall::Camera_set_clearFlags>()(this, value); }

Rect Camera::get_rect()
{
    icall::RectABI result{};
    InternalCall<icall::Camera_get_rect_Injected>()(this, &result);
    return std::bit_cast<Rect>(result);
}

void Camera::set_rect(Rect value)
{
    const icall::RectABI rect = std::bit_cast<icall::RectABI>(value);
    InternalCall<icall::Camera_set_rect_Injected>()(this, &rect);
}

Rect Camera::get_pixelRect()
{
    icall::RectABI result{};
    InternalCall<icall::Camera_get_pixelRect_Injected>()(this, &result);
    return std::bit_cast<Rect>(result);
}

int32_t Camera::get_pixelWidth() { return InternalCall<icall::Camera_get_pixelWidth>()(this); }
int32_t Camera::get_pixelHeight() { return InternalCall<icall::Camera_get_pixelHeight>()(this); }

Ref<RenderTexture> Camera::get_targetTexture()
{
    return static_cast<RenderTexture*>(InternalCall<icall::Camera_get_targetTexture>()(this));
}

int32_t Camera::get_targetDisplay() { return InternalCall<icall::Camera_get_targetDisplay>()(this); }

Matrix4x4 Camera::get_worldToCameraMatrix()
{
    icall::Matrix4x4ABI result{};
    InternalCall<icall::Camera_get_worldToCameraMatrix_Injected>()(this, &result);
    return std::bit_cast<Matrix4x4>(result);
}

Matrix4x4 Camera::get_projectionMatrix()
{
    icall::Matrix4x4ABI result{};
    InternalCall<icall::Camera_get_projectionMatrix_Injected>()(this, &result);
    return std::bit_cast<Matrix4x4>(result);
}

void Camera::set_projectionMatrix(Matrix4x4 value)
{
    const icall::Matrix4x4ABI matrix = std::bit_cast<icall::Matrix4x4ABI>(value);
    InternalCall<icall::Camera_set_projectionMatrix_Injected>()(this, &matrix);
}

Vector3 Camera::WorldToScreenPoint(Vector3 position, int32_t eye)
{
    const icall::Vector3ABI point = std::bit_cast<icall::Vector3ABI>(position);
    icall::Vector3ABI result{};
    InternalCall<icall::Camera_WorldToScreenPoint_Injected>()(this, &point, eye, &result);
    return std::bit_cast<Vector3>(result);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position, int32_t eye)
{
    const icall::Vector3ABI point = std::bit_cast<icall::Vector3ABI>(position);
    icall::Vector3ABI result{};
    InternalCall<icall::Camera_ViewportToWorldPoint_Injected>()(this, &point, eye, &result);
    return std::bit_cast<Vector3>(result);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position, int32_t eye)
{
    const icall::Vector3ABI point = std::bit_cast<icall::Vector3ABI>(position);
    icall::Vector3ABI result{};
    InternalCall<icall::Camera_ScreenToWorldPoint_Injected>()(this, &point, eye, &result);
    return std::bit_cast<Vector3>(result);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    const icall::Vector3ABI point = std::bit_cast<icall::Vector3ABI>(position);
    icall::Vector3ABI result{};
    InternalCall<icall::Camera_ScreenToViewportPoint_Injected>()(this, &point, &result);
    return std::bit_cast<Vector3>(result);
}

Ray Camera::ScreenPointToRay(Vector2 position, int32_t eye)
{
    const icall::Vector2ABI point = std::bit_cast<icall::Vector2ABI>(position);
    icall::RayABI result{};
    InternalCall<icall::Camera_ScreenPointToRay_Injected>()(this, &point, eye, &result);
    return std::bit_cast<Ray>(result);
}

Ref<GameObject> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    const icall::RayABI copy = std::bit_cast<icall::RayABI>(ray);
    return static_cast<GameObject*>(InternalCall<icall::Camera_RaycastTry_Injected>()(this, &copy, distance, layerMask));
}

Ref<GameObject> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    const icall::RayABI copy = std::bit_cast<icall::RayABI>(ray);
    return static_cast<GameObject*>(InternalCall<icall::Camera_RaycastTry2D_Injected>()(this, &copy, distance, layerMask));
}

Ref<Camera> Camera::get_main() { return static_cast<Camera*>(InternalCall<icall::Camera_get_main>()()); }
Ref<Camera> Camera::get_current() { return static_cast<Camera*>(InternalCall<icall::Camera_get_current>()()); }
int32_t Camera::GetAllCamerasCount() { return InternalCall<icall::Camera_GetAllCamerasCount>()(); }
int32_t Camera::GetAllCamerasImpl(Ref<System::Array<Camera>> cam) { return InternalCall<icall::Camera_GetAllCamerasImpl>()(cam.Get()); }

int32_t Camera::GetAllCameras(Ref<System::Array<Camera>> cameras)
{
    if (cameras.Get() == nullptr)
        ThrowNew<System::NullReferenceException>();
    if (GetAllCamerasCount() > cameras->get_Length())
        ThrowNew<System::ArgumentException>(Str("Passed in array to fill with cameras is too small to hold the number of cameras."), Str("cameras"));
    return GetAllCamerasImpl(cameras);
}

void Camera::FireOnPreCull(Ref<Camera> cam)
{
    if (Ref<CameraCallback> handler = StaticsOf<Camera>().onPreCull; handler.Get())
        handler->Invoke(cam);
}

void Camera::FireOnPreRender(Ref<Camera> cam)
{
    if (Ref<CameraCallback> handler = StaticsOf<Camera>().onPreRender; handler.Get())
        handler->Invoke(cam);
}

void Camera::FireOnPostRender(Ref<Camera> cam)
{
    if (Ref<CameraCallback> handler = StaticsOf<Camera>().onPostRender; handler.Get())
        handler->Invoke(cam);
}

REDER_CLASS_BEGIN(Camera::CameraCallback, "RederEngine", "CameraCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Camera, "RederEngine", "Camera")
    REDER_NESTED(CameraCallback);
    REDER_STATICS();
    REDER_STATIC_FIELD(onPreCull);
    REDER_STATIC_FIELD(onPreRender);
    REDER_STATIC_FIELD(onPostRender);
    REDER_METHOD(get_nearClipPlane);
    REDER_METHOD(get_farClipPlane);
    REDER_METHOD(get_fieldOfView);
    REDER_METHOD(set_fieldOfView);
    REDER_METHOD(get_orthographicSize);
    REDER_METHOD(set_orthographicSize);
    REDER_METHOD(get_orthographic);
    REDER_METHOD(set_transparencySortMode);
    REDER_METHOD(get_depth);
    REDER_METHOD(get_aspect);
    REDER_METHOD(get_cullingMask);
    REDER_METHOD(set_cullingMask);
    REDER_METHOD(get_eventMask);
    REDER_METHOD(set_backgroundColor);
    REDER_METHOD(get_clearFlags);
    REDER_METHOD(set_clearFlags);
    REDER_METHOD(get_rect);
    REDER_METHOD(set_rect);
    REDER_METHOD(get_pixelRect);
    REDER_METHOD(get_pixelWidth);
    REDER_METHOD(get_pixelHeight);
    REDER_METHOD(get_targetTexture);
    REDER_METHOD(get_targetDisplay);
    REDER_METHOD(get_worldToCameraMatrix);
    REDER_METHOD(get_projectionMatrix);
    REDER_METHOD(set_projectionMatrix);
    REDER_METHOD_SIGNATURE(WorldToScreenPoint, Vector3(Vector3, int32_t));
    REDER_METHOD_SIGNATURE(WorldToScreenPoint, Vector3(Vector3));
    REDER_METHOD_SIGNATURE(ViewportToWorldPoint, Vector3(Vector3, int32_t));
    REDER_METHOD_SIGNATURE(ViewportToWorldPoint, Vector3(Vector3));
    REDER_METHOD_SIGNATURE(ScreenToWorldPoint, Vector3(Vector3, int32_t));
    REDER_METHOD_SIGNATURE(ScreenToWorldPoint, Vector3(Vector3));
    REDER_METHOD(ScreenToViewportPoint);
    REDER_METHOD_SIGNATURE(ScreenPointToRay, Ray(Vector2, int32_t));
    REDER_METHOD_SIGNATURE(ScreenPointToRay, Ray(Vector3, int32_t));
    REDER_METHOD_SIGNATURE(ScreenPointToRay, Ray(Vector3));
    REDER_METHOD(RaycastTry);
    REDER_METHOD(RaycastTry2D);
    REDER_METHOD(get_main);
    REDER_METHOD(get_current);
    REDER_METHOD(GetAllCamerasCount);
    REDER_METHOD(get_allCamerasCount);
    REDER_METHOD(GetAllCamerasImpl);
    REDER_METHOD(GetAllCameras);
    REDER_METHOD(FireOnPreCull);
    REDER_METHOD(FireOnPreRender);
    REDER_METHOD(FireOnPostRender);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_nearClipPlane);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_farClipPlane);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_fieldOfView);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_fieldOfView);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_orthographicSize);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_orthographicSize);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_orthographic);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_transparencySortMode);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_depth);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_aspect);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_cullingMask);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_cullingMask);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_eventMask);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_backgroundColor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_clearFlags);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_clearFlags);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_rect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_rect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_pixelRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_pixelWidth);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_pixelHeight);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_targetTexture);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_targetDisplay);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_worldToCameraMatrix_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_projectionMatrix_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_set_projectionMatrix_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_WorldToScreenPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_ViewportToWorldPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_ScreenToWorldPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_ScreenToViewportPoint_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_ScreenPointToRay_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_RaycastTry_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_RaycastTry2D_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_main);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_current);
    REDER_INTERNAL_CALL_SITE(icall::Camera_GetAllCamerasCount);
    REDER_INTERNAL_CALL_SITE(icall::Camera_GetAllCamerasImpl);
REDER_CLASS_END()
} // namespace RederEngine
