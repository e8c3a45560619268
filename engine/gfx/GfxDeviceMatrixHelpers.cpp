#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include <cmath>
#include "engine/gfx/GfxDevice.h"

namespace
{
Plane NormalizedPlane(float a, float b, float c, float d)
{
    float length = std::sqrt(a * a + b * b + c * c);
    if (length <= 0.0f)
        return Plane(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    return Plane(Vector3f(a / length, b / length, c / length), d / length);
}

// Row 3 plus or minus row axis, unnormalised: (normal, distance).
Vector4f ClipPlaneRow(const Matrix4x4f& m, int axis, float sign)
{
    return Vector4f(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1), m.Get(3, 2) + sign * m.Get(axis, 2),
                    m.Get(3, 3) + sign * m.Get(axis, 3));
}

// floor(value + 0.5) as truncation, stepping below first for negative values.
int32_t RoundHalfUp(float value)
{
    float shifted = value + 0.5f;
    return int32_t(shifted < 0.0f ? shifted - 0.99999994f : shifted);
}

int32_t TruncateToUnsigned(float value)
{
    return value <= 0.0f ? 0 : int32_t(uint32_t(value));
}
} // namespace

DeviceMatrixScope::DeviceMatrixScope(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatrixScope::~DeviceMatrixScope()
{
    // The view setter resets the world matrix: world goes back last.
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    RefreshDeviceClipPlanes(m_Device);
}

DeviceViewProjectionScope::DeviceViewProjectionScope(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjectionScope::~DeviceViewProjectionScope()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    RefreshDeviceClipPlanes(m_Device);
}

DeviceStereoStateScope::DeviceStereoStateScope(GfxDevice& device) : m_Device(device), m_Saved(device.GetSinglePassStereo() != 0)
{
    if (m_Saved)
        m_Device.SaveStereoMatrices();
}

DeviceStereoStateScope::~DeviceStereoStateScope()
{
    if (m_Saved)
        m_Device.RestoreStereoMatrices();
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    if (setView)
        device.SetViewMatrix(Matrix4x4f().SetIdentity());
}

void LoadUnitOrthoProjection(GfxDevice& device, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f().SetIdentity());
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    device.SetViewport(RectfToRectInt(rect));
}

RectInt RectfToRectInt(const Rectf& rect)
{
    RectInt out;
    out.x = RoundHalfUp(rect.x);
    out.y = RoundHalfUp(rect.y);
    out.width = TruncateToUnsigned(rect.x + rect.width + 0.5f) - out.x;
    out.height = TruncateToUnsigned(rect.y + rect.height + 0.5f) - out.y;
    return out;
}

bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const Rectf& viewport, Vector3f& out)
{
    float w = worldToClip.Get(3, 0) * point.x + worldToClip.Get(3, 1) * point.y + worldToClip.Get(3, 2) * point.z + worldToClip.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    Vector3f clip = worldToClip.MultiplyPoint3(point);
    float inverseW = 1.0f / w;
    out.x = viewport.x + (clip.x * inverseW + 1.0f) * viewport.width * 0.5f;
    out.y = viewport.y + (clip.y * inverseW + 1.0f) * viewport.height * 0.5f;
    out.z = -Dot(point - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return true;
}

bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                     Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    float nx = (point.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f;
    float ny = (point.y - float(viewport.y)) * 2.0f / float(viewport.height) - 1.0f;
    Vector3f clip(nx, ny, 0.95f);
    float w = clipToWorld.Get(3, 0) * clip.x + clipToWorld.Get(3, 1) * clip.y + clipToWorld.Get(3, 2) * clip.z + clipToWorld.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return false;
    Vector3f world = clipToWorld.MultiplyPoint3(clip) * (1.0f / w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = cameraToWorld.GetAxisZ();
    float depth = -Dot(world - position, forward);
    if (std::fabs(depth) < 1e-6f)
        return false;
    bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f && clipToWorld.Get(3, 2) == 0.0f &&
                        clipToWorld.Get(3, 3) == 1.0f;
    out = orthographic ? world + forward * (depth - point.z) : position + (world - position) * (point.z / depth);
    return true;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            Vector4f row = ClipPlaneRow(m, axis, side == 0 ? 1.0f : -1.0f);
            planes[axis * 2 + side] = NormalizedPlane(row.x, row.y, row.z, row.w);
        }
}

void ExtractProjectionPlanesRobust(const Matrix4x4f& m, Plane planes[6])
{
    ExtractProjectionPlanes(m, planes);
    Vector4f far = ClipPlaneRow(m, 2, -1.0f);
    float inverseLength = 0.0f;
    Vector3f normal = NormalizeRobust(Vector3f(far.x, far.y, far.z), inverseLength, 0.00001f);
    planes[5] = Plane(normal, far.w * inverseLength);
}

void RefreshDeviceClipPlanes(GfxDevice& device)
{
    Matrix4x4f viewProjection = device.GetDeviceProjectionMatrix() * device.GetViewMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParams();
    for (int i = 0; i < 6; ++i)
        builtins.vectors[kBuiltinVectorCameraWorldClipPlanes + i] =
            Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
    builtins.dirty = true;
}
