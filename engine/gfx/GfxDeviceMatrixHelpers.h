// Helpers around a device's matrix state: scopes that put the world, view and projection back,
// orthographic set-ups for pixel and unit-square drawing, rectangle rounding into viewports,
// projection of points between world and screen, and the six clip planes of a matrix.
#pragma once
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDevice;

// Built-in vector slots: the camera's six world clip planes.
inline constexpr int kBuiltinVectorCameraWorldClipPlanes = 90;

class DeviceMatrixScope
{
public:
    explicit DeviceMatrixScope(GfxDevice& device);
    ~DeviceMatrixScope();
    DeviceMatrixScope(const DeviceMatrixScope&) = delete;
    DeviceMatrixScope& operator=(const DeviceMatrixScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

class DeviceViewProjectionScope
{
public:
    explicit DeviceViewProjectionScope(GfxDevice& device);
    ~DeviceViewProjectionScope();
    DeviceViewProjectionScope(const DeviceViewProjectionScope&) = delete;
    DeviceViewProjectionScope& operator=(const DeviceViewProjectionScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Saves the stereo state only while the device renders single-pass stereo.
class DeviceStereoStateScope
{
public:
    explicit DeviceStereoStateScope(GfxDevice& device);
    ~DeviceStereoStateScope();
    DeviceStereoStateScope(const DeviceStereoStateScope&) = delete;
    DeviceStereoStateScope& operator=(const DeviceStereoStateScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Saved;
};

// Projection orthographic over the rectangle (near -1, far 100); view identity when setView.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView);
void LoadUnitOrthoProjection(GfxDevice& device, float nearPlane, float farPlane);
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);
// Origin rounded half up; width and height from the rounded far edges (an edge left of 0 is 0).
RectInt RectfToRectInt(const Rectf& rect);

// World point to screen (x, y in the viewport, z the distance in front of the camera); false
// and (0, 0, 0) for a point on the camera plane.
bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const Rectf& viewport, Vector3f& out);
// Screen point (z: distance) to world; false and (0, 0, 0) when it cannot be placed.
bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                     Vector3f& out);

// Left, right, bottom, top, near, far, each normalised.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
// The same, with the far plane normalised robustly (a far plane at infinity).
void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane planes[6]);
// The planes of device projection × view into the camera's world clip plane vectors.
void RefreshDeviceClipPlanes(GfxDevice& device);
