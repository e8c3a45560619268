// Internal calls of RederEngine.Camera and RederEngine.GeometryUtility. Camera instance calls raise
// System.NullReferenceException (empty message) for a null or destroyed camera; value types cross
// by pointer, results through the last pointer.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; class ArrayBase; }

namespace icall
{
struct RayABI
{
    Vector3ABI origin;
    Vector3ABI direction;
};
struct PlaneABI
{
    Vector3ABI normal;
    float distance;
};

#define REDER_CAMERA_CALL(Method, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(Camera_##Method, "RederEngine.Camera::" #Method, Parameters, __VA_ARGS__)

REDER_CAMERA_CALL(get_nearClipPlane, "()", float(System::Object* self));
REDER_CAMERA_CALL(get_farClipPlane, "()", float(System::Object* self));
REDER_CAMERA_CALL(get_fieldOfView, "()", float(System::Object* self));
// Clamped to 0.00001 .. 179 degrees.
REDER_CAMERA_CALL(set_fieldOfView, "(System.Single)", void(System::Object* self, float value));
REDER_CAMERA_CALL(get_orthographicSize, "()", float(System::Object* self));
REDER_CAMERA_CALL(set_orthographicSize, "(System.Single)", void(System::Object* self, float value));
REDER_CAMERA_CALL(get_orthographic, "()", bool(System::Object* self));
REDER_CAMERA_CALL(set_transparencySortMode, "(RederEngine.Rendering.TransparencySortMode)", void(System::Object* self, int32_t mode));
REDER_CAMERA_CALL(get_depth, "()", float(System::Object* self));
REDER_CAMERA_CALL(get_aspect, "()", float(System::Object* self));
REDER_CAMERA_CALL(get_cullingMask, "()", int32_t(System::Object* self));
REDER_CAMERA_CALL(set_cullingMask, "(System.Int32)", void(System::Object* self, int32_t mask));
REDER_CAMERA_CALL(get_eventMask, "()", int32_t(System::Object* self));
REDER_CAMERA_CALL(set_backgroundColor_Injected, "(RederEngine.Color&)", void(System::Object* self, const ColorABI* color));
REDER_CAMERA_CALL(get_clearFlags, "()", int32_t(System::Object* self));
REDER_CAMERA_CALL(set_clearFlags, "(RederEngine.CameraClearFlags)", void(System::Object* self, int32_t flags));
REDER_CAMERA_CALL(get_rect_Injected, "(RederEngine.Rect&)", void(System::Object* self, RectABI* result));
REDER_CAMERA_CALL(set_rect_Injected, "(RederEngine.Rect&)", void(System::Object* self, const RectABI* rect));
REDER_CAMERA_CALL(get_pixelRect_Injected, "(RederEngine.Rect&)", void(System::Object* self, RectABI* result));
REDER_CAMERA_CALL(get_pixelWidth, "()", int32_t(System::Object* self));
REDER_CAMERA_CALL(get_pixelHeight, "()", int32_t(System::Object* self));
REDER_CAMERA_CALL(get_targetTexture, "()", System::Object*(System::Object* self));
// Always 0: one display here.
REDER_CAMERA_CALL(get_targetDisplay, "()", int32_t(System::Object* self));
REDER_CAMERA_CALL(get_worldToCameraMatrix_Injected, "(RederEngine.Matrix4x4&)", void(System::Object* self, Matrix4x4ABI* result));
REDER_CAMERA_CALL(get_projectionMatrix_Injected, "(RederEngine.Matrix4x4&)", void(System::Object* self, Matrix4x4ABI* result));
REDER_CAMERA_CALL(set_projectionMatrix_Injected, "(RederEngine.Matrix4x4&)", void(System::Object* self, const Matrix4x4ABI* matrix));
REDER_CAMERA_CALL(WorldToScreenPoint_Injected, "(RederEngine.Vector3&,RederEngine.Camera/MonoOrStereoscopicEye,RederEngine.Vector3&)",
                  void(System::Object* self, const Vector3ABI* position, int32_t eye, Vector3ABI* result));
REDER_CAMERA_CALL(ViewportToWorldPoint_Injected, "(RederEngine.Vector3&,RederEngine.Camera/MonoOrStereoscopicEye,RederEngine.Vector3&)",
                  void(System::Object* self, const Vector3ABI* position, int32_t eye, Vector3ABI* result));
REDER_CAMERA_CALL(ScreenToWorldPoint_Injected, "(RederEngine.Vector3&,RederEngine.Camera/MonoOrStereoscopicEye,RederEngine.Vector3&)",
                  void(System::Object* self, const Vector3ABI* position, int32_t eye, Vector3ABI* result));
// x and y relative to the pixel rectangle, z unchanged.
REDER_CAMERA_CALL(ScreenToViewportPoint_Injected, "(RederEngine.Vector3&,RederEngine.Vector3&)",
                  void(System::Object* self, const Vector3ABI* position, Vector3ABI* result));
REDER_CAMERA_CALL(ScreenPointToRay_Injected, "(RederEngine.Vector2&,RederEngine.Camera/MonoOrStereoscopicEye,RederEngine.Ray&)",
                  void(System::Object* self, const Vector2ABI* position, int32_t eye, RayABI* result));
// The GameObject hit for mouse events, or null; layerMask is not used (the camera's event layers are).
REDER_CAMERA_CALL(RaycastTry_Injected, "(RederEngine.Ray&,System.Single,System.Int32)",
                  System::Object*(System::Object* self, const RayABI* ray, float distance, int32_t layerMask));
REDER_CAMERA_CALL(RaycastTry2D_Injected, "(RederEngine.Ray&,System.Single,System.Int32)",
                  System::Object*(System::Object* self, const RayABI* ray, float distance, int32_t layerMask));
// The first enabled camera on an active GameObject tagged "MainCamera", or null.
REDER_CAMERA_CALL(get_main, "()", System::Object*());
REDER_CAMERA_CALL(get_current, "()", System::Object*());
REDER_CAMERA_CALL(GetAllCamerasCount, "()", int32_t());
// Writes at most cam's length cameras from its start and answers how many it wrote; elements after
// them keep their cameras (destroyed ones become null). Null cam: ArgumentNullException "cam".
REDER_CAMERA_CALL(GetAllCamerasImpl, "(RederEngine.Camera[])", int32_t(System::ArrayBase* cam));
#undef REDER_CAMERA_CALL

// Bounds against the planes of the array, read in place.
REDER_INTERNAL_CALL_ABI(GeometryUtility_TestPlanesAABB_Injected, "RederEngine.GeometryUtility::TestPlanesAABB_Injected",
                        "(RederEngine.Plane[],RederEngine.Bounds&)", bool(System::ArrayBase* planes, const BoundsABI* bounds));
// The six frustum planes of the matrix into the array; System.ArgumentException when it holds
// fewer than six.
REDER_INTERNAL_CALL_ABI(GeometryUtility_Internal_ExtractPlanes_Injected, "RederEngine.GeometryUtility::Internal_ExtractPlanes_Injected",
                        "(RederEngine.Plane[],RederEngine.Matrix4x4&)", void(System::ArrayBase* planes, const Matrix4x4ABI* worldToProjectionMatrix));
} // namespace icall
