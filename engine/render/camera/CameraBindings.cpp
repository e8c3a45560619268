#include "engine/render/camera/CameraBindings.h"

#include <algorithm>
#include <cstring>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/AABB.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/render/bindings/TextureScripting.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/textures/RenderTexture.h"

namespace
{
static_assert(sizeof(icall::PlaneABI) == sizeof(Plane) && sizeof(icall::BoundsABI) == sizeof(AABB));
static_assert(sizeof(icall::RayABI) == sizeof(CameraRay) && sizeof(icall::Matrix4x4ABI) == sizeof(Matrix4x4f));

Camera& Self(System::Object* self) { return GetNativeSelf<Camera>(self); }

Vector3f ToVector3(const icall::Vector3ABI* v) { return Vector3f(v->x, v->y, v->z); }
void Write(const Vector3f& v, icall::Vector3ABI* out) { *out = {v.x, v.y, v.z}; }
void Write(const Rectf& r, icall::RectABI* out) { *out = {r.x, r.y, r.width, r.height}; }
void Write(const Matrix4x4f& m, icall::Matrix4x4ABI* out) { std::memcpy(out->m, m.m_Data, sizeof(out->m)); }
Matrix4x4f ToMatrix(const icall::Matrix4x4ABI* m)
{
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, m->m, sizeof(m->m));
    return matrix;
}
CameraRay ToRay(const icall::RayABI* ray) { return CameraRay{ToVector3(&ray->origin), ToVector3(&ray->direction)}; }

float GetNear(System::Object* self) { return Self(self).GetNear(); }
float GetFar(System::Object* self) { return Self(self).GetFar(); }
float GetFieldOfView(System::Object* self) { return Self(self).GetFieldOfView(); }
void SetFieldOfView(System::Object* self, float value) { Self(self).SetFieldOfView(value); }
float GetOrthographicSize(System::Object* self) { return Self(self).GetOrthographicSize(); }
void SetOrthographicSize(System::Object* self, float value) { Self(self).SetOrthographicSize(value); }
bool GetOrthographic(System::Object* self) { return Self(self).GetOrthographic(); }
void SetTransparencySortMode(System::Object* self, int32_t mode) { Self(self).SetTransparencySortMode(mode); }
float GetDepth(System::Object* self) { return Self(self).GetDepth(); }
float GetAspect(System::Object* self) { return Self(self).GetAspect(); }
int32_t GetCullingMask(System::Object* self) { return int32_t(Self(self).GetCullingMask()); }
void SetCullingMask(System::Object* self, int32_t mask) { Self(self).SetCullingMask(uint32_t(mask)); }
int32_t GetEventMask(System::Object* self) { return int32_t(Self(self).GetEventMask()); }
void SetBackgroundColor(System::Object* self, const icall::ColorABI* color)
{
    Self(self).SetBackgroundColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}
int32_t GetClearFlags(System::Object* self) { return int32_t(Self(self).GetClearFlags()); }
void SetClearFlags(System::Object* self, int32_t flags) { Self(self).SetClearFlags(uint32_t(flags)); }
void GetRect(System::Object* self, icall::RectABI* result) { Write(Self(self).GetNormalizedViewportRect(), result); }
void SetRect(System::Object* self, const icall::RectABI* rect)
{
    Self(self).SetNormalizedViewportRect(Rectf(rect->x, rect->y, rect->width, rect->height));
}
void GetPixelRect(System::Object* self, icall::RectABI* result) { Write(Self(self).GetScreenPixelRect(true), result); }
int32_t GetPixelWidth(System::Object* self) { return Self(self).GetPixelWidth(); }
int32_t GetPixelHeight(System::Object* self) { return Self(self).GetPixelHeight(); }
System::Object* GetTargetTexture(System::Object* self) { return ToManaged(Self(self).GetTargetTexture()); }
int32_t GetTargetDisplay(System::Object* self) { return Self(self).GetTargetDisplay(); }
void GetWorldToCameraMatrix(System::Object* self, icall::Matrix4x4ABI* result) { Write(Self(self).GetWorldToCameraMatrix(), result); }
void GetProjectionMatrix(System::Object* self, icall::Matrix4x4ABI* result) { Write(Self(self).GetProjectionMatrix(), result); }
void SetProjectionMatrix(System::Object* self, const icall::Matrix4x4ABI* matrix) { Self(self).SetProjectionMatrix(ToMatrix(matrix)); }

void WorldToScreenPoint(System::Object* self, const icall::Vector3ABI* position, int32_t eye, icall::Vector3ABI* result)
{
    Write(Self(self).WorldToScreenPoint(ToVector3(position), nullptr, eye), result);
}
void ViewportToWorldPoint(System::Object* self, const icall::Vector3ABI* position, int32_t eye, icall::Vector3ABI* result)
{
    Write(Self(self).ViewportToWorldPoint(ToVector3(position), eye), result);
}
void ScreenToWorldPoint(System::Object* self, const icall::Vector3ABI* position, int32_t eye, icall::Vector3ABI* result)
{
    Write(Self(self).ScreenToWorldPoint(ToVector3(position), eye), result);
}
void ScreenToViewportPoint(System::Object* self, const icall::Vector3ABI* position, icall::Vector3ABI* result)
{
    Write(Self(self).ScreenToViewportPoint(ToVector3(position)), result);
}
void ScreenPointToRay(System::Object* self, const icall::Vector2ABI* position, int32_t eye, icall::RayABI* result)
{
    const CameraRay ray = Self(self).ScreenPointToRay(Vector2f(position->x, position->y), eye);
    Write(ray.origin, &result->origin);
    Write(ray.direction, &result->direction);
}

// The camera's own event layers decide what may be hit; the managed mask is not used.
System::Object* RaycastTry(System::Object* self, const icall::RayABI* ray, float distance, int32_t)
{
    return ToManaged(Self(self).RaycastTry(ToRay(ray), distance));
}
System::Object* RaycastTry2D(System::Object* self, const icall::RayABI* ray, float distance, int32_t)
{
    return ToManaged(Self(self).RaycastTry2D(ToRay(ray), distance));
}

System::Object* GetMain() { return ToManaged(FindMainCamera()); }
System::Object* GetCurrent() { return ToManaged(GetCurrentCamera()); }

int32_t GetAllCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetAllCamerasCount() : 0;
}

// Only as many cameras as cam holds are written, and that number is answered, so a short array
// is never overrun. The elements after them keep their cameras unless those were destroyed.
int32_t GetAllCameras(System::ArrayBase* cam)
{
    if (cam == nullptr)
        ThrowManagedException(MakeArgumentNullException("cam"));
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->GetAllCameras(cameras);
    const int32_t length = int32_t(ManagedArrayLength(cam));
    const int32_t written = std::min(length, int32_t(cameras.size()));
    for (int32_t i = 0; i < written; ++i)
        ManagedArraySetElement(cam, i, ToManaged(cameras[i]));
    for (int32_t i = written; i < length; ++i)
    {
        System::Object* element = ManagedArrayGetElement(cam, i);
        if (element != nullptr && GetCachedPtr(element) == nullptr)
            ManagedArraySetElement(cam, i, nullptr);
    }
    return written;
}

bool TestPlanesAABB(System::ArrayBase* planes, const icall::BoundsABI* bounds)
{
    ManagedArrayView<Plane> view(planes);
    const AABB box(ToVector3(&bounds->center), ToVector3(&bounds->extents));
    return PlanesOverlapBounds(view.begin(), int(view.size()), box);
}

// The six planes are written in place; a shorter array would be overrun.
void ExtractPlanes(System::ArrayBase* planes, const icall::Matrix4x4ABI* worldToProjectionMatrix)
{
    if (ManagedArrayLength(planes) < 6)
        ThrowManagedException(MakeArgumentException("Planes array must be of length 6."));
    Plane* out = static_cast<Plane*>(ManagedArrayElementAddress(planes, 0, int32_t(sizeof(Plane))));
    FrustumPlanesFromMatrix(ToMatrix(worldToProjectionMatrix), out);
}

System::Object* HitTest(System::Object* self, const icall::Vector2ABI* screenPosition)
{
    return ToManaged(GetNativeSelf<GUILayer>(self).HitTest(Vector2f(screenPosition->x, screenPosition->y)));
}
} // namespace

void RegisterCameraInternalCalls()
{
    RegisterInternalCall<icall::Camera_get_nearClipPlane>(&GetNear);
    RegisterInternalCall<icall::Camera_get_farClipPlane>(&GetFar);
    RegisterInternalCall<icall::Camera_get_fieldOfView>(&GetFieldOfView);
    RegisterInternalCall<icall::Camera_set_fieldOfView>(&SetFieldOfView);
    RegisterInternalCall<icall::Camera_get_orthographicSize>(&GetOrthographicSize);
    RegisterInternalCall<icall::Camera_set_orthographicSize>(&SetOrthographicSize);
    RegisterInternalCall<icall::Camera_get_orthographic>(&GetOrthographic);
    RegisterInternalCall<icall::Camera_set_transparencySortMode>(&SetTransparencySortMode);
    RegisterInternalCall<icall::Camera_get_depth>(&GetDepth);
    RegisterInternalCall<icall::Camera_get_aspect>(&GetAspect);
    RegisterInternalCall<icall::Camera_get_cullingMask>(&GetCullingMask);
    RegisterInternalCall<icall::Camera_set_cullingMask>(&SetCullingMask);
    RegisterInternalCall<icall::Camera_get_eventMask>(&GetEventMask);
    RegisterInternalCall<icall::Camera_set_backgroundColor_Injected>(&SetBackgroundColor);
    RegisterInternalCall<icall::Camera_get_clearFlags>(&GetClearFlags);
    RegisterInternalCall<icall::Camera_set_clearFlags>(&SetClearFlags);
    RegisterInternalCall<icall::Camera_get_rect_Injected>(&GetRect);
    RegisterInternalCall<icall::Camera_set_rect_Injected>(&SetRect);
    RegisterInternalCall<icall::Camera_get_pixelRect_Injected>(&GetPixelRect);
    RegisterInternalCall<icall::Camera_get_pixelWidth>(&GetPixelWidth);
    RegisterInternalCall<icall::Camera_get_pixelHeight>(&GetPixelHeight);
    RegisterInternalCall<icall::Camera_get_targetTexture>(&GetTargetTexture);
    RegisterInternalCall<icall::Camera_get_targetDisplay>(&GetTargetDisplay);
    RegisterInternalCall<icall::Camera_get_worldToCameraMatrix_Injected>(&GetWorldToCameraMatrix);
    RegisterInternalCall<icall::Camera_get_projectionMatrix_Injected>(&GetProjectionMatrix);
    RegisterInternalCall<icall::Camera_set_projectionMatrix_Injected>(&SetProjectionMatrix);
    RegisterInternalCall<icall::Camera_WorldToScreenPoint_Injected>(&WorldToScreenPoint);
    RegisterInternalCall<icall::Camera_ViewportToWorldPoint_Injected>(&ViewportToWorldPoint);
    RegisterInternalCall<icall::Camera_ScreenToWorldPoint_Injected>(&ScreenToWorldPoint);
    RegisterInternalCall<icall::Camera_ScreenToViewportPoint_Injected>(&ScreenToViewportPoint);
    RegisterInternalCall<icall::Camera_ScreenPointToRay_Injected>(&ScreenPointToRay);
    RegisterInternalCall<icall::Camera_RaycastTry_Injected>(&RaycastTry);
    RegisterInternalCall<icall::Camera_RaycastTry2D_Injected>(&RaycastTry2D);
    RegisterInternalCall<icall::Camera_get_main>(&GetMain);
    RegisterInternalCall<icall::Camera_get_current>(&GetCurrent);
    RegisterInternalCall<icall::Camera_GetAllCamerasCount>(&GetAllCamerasCount);
    RegisterInternalCall<icall::Camera_GetAllCamerasImpl>(&GetAllCameras);
}

void RegisterGeometryUtilityInternalCalls()
{
    RegisterInternalCall<icall::GeometryUtility_TestPlanesAABB_Injected>(&TestPlanesAABB);
    RegisterInternalCall<icall::GeometryUtility_Internal_ExtractPlanes_Injected>(&ExtractPlanes);
}

void RegisterGUILayerInternalCalls()
{
    RegisterInternalCall<icall::GUILayer_HitTest_Injected>(&HitTest);
}
