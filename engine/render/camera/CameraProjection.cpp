// A camera's matrices, derived lazily from its settings and its Transform: the implicit
// (field of view or orthographic), physical (sensor, focal length, lens shift, gate fit) and
// explicit projections, world-to-camera and world-to-clip, the culling matrix and the frustum sizes.
#include <algorithm>
#include <cmath>
#include "engine/core/kernels/MatrixKernels.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"

namespace
{
// 360 / pi: radians of a half angle to degrees of the full angle.
constexpr float kCameraHalfAngleToDegrees = 114.59156f;
constexpr float kCameraDegreesToRadians = 0.017453292f;

float CameraVectorLength(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

Matrix4x4f Camera::CalculatePhysicalProjection(float aspect) const
{
    const float sx = m_SensorSize.x;
    const float sy = m_SensorSize.y;
    Vector2f shift = m_LensShift;
    int fit = m_GateFitMode;
    const float g = sy * aspect / sx;
    if (g == 1.0f)
        fit = kGateFitNone;
    else if ((fit == kGateFitFill && g > 1.0f) || (fit == kGateFitOverscan && g < 1.0f))
        fit = kGateFitHorizontal;
    else if (fit == kGateFitFill || fit == kGateFitOverscan)
        fit = kGateFitVertical;

    float fieldOfView;
    if (fit == kGateFitHorizontal)
    {
        fieldOfView = std::atan(sx / aspect * 0.5f / m_FocalLength) * kCameraHalfAngleToDegrees;
        shift.y = g * shift.y;
    }
    else
    {
        fieldOfView = std::atan(sy * 0.5f / m_FocalLength) * kCameraHalfAngleToDegrees;
        if (fit == kGateFitVertical)
            shift.x = shift.x / g;
        else
            aspect = sx / sy;
    }
    Matrix4x4f matrix;
    matrix.SetPerspective(fieldOfView, aspect, m_NearClip, m_FarClip);
    matrix.Get(0, 2) = 2.0f * shift.x;
    matrix.Get(1, 2) = 2.0f * shift.y;
    return matrix;
}

Matrix4x4f Camera::CalculateProjection(float nearClip, float farClip, float fieldOfView, float aspect) const
{
    Matrix4x4f matrix;
    if (m_Orthographic)
        matrix.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, nearClip,
                        farClip);
    else
        matrix.SetPerspective(fieldOfView, aspect, nearClip, farClip);
    return matrix;
}

Matrix4x4f Camera::CalculateImplicitProjection() const
{
    if (m_projectionMatrixMode == kProjectionPhysical)
        return CalculatePhysicalProjection(m_Aspect);
    return CalculateProjection(m_NearClip, m_FarClip, GetVRFieldOfView(), m_Aspect);
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_projectionMatrixMode != kProjectionExplicit && m_ProjectionDirty)
    {
        m_ProjectionMatrix = CalculateImplicitProjection();
        m_ProjectionDirty = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetNonJitteredProjectionMatrix()
{
    if (m_ImplicitNonJitteredProjection && m_NonJitteredProjectionDirty)
    {
        m_NonJitteredProjectionMatrix = m_projectionMatrixMode == kProjectionExplicit ? m_ProjectionMatrix : CalculateImplicitProjection();
        m_NonJitteredProjectionDirty = false;
    }
    return m_NonJitteredProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_projectionMatrixMode = kProjectionExplicit;
    // An oblique matrix is a clipping trick: motion vectors keep the previous plain projection.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_ImplicitNonJitteredProjection = false;
        m_NonJitteredProjectionMatrix = matrix;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_projectionMatrixMode = kProjectionImplicit;
    m_ImplicitNonJitteredProjection = true;
    MarkProjectionDirty();
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_ImplicitWorldToCameraMatrix)
    {
        GameObject* gameObject = GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_WorldToCameraMatrix = transform != nullptr ? flip * transform->GetWorldToLocalMatrixNoScale() : flip;
    }
    return m_WorldToCameraMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    MultiplyMatrices4x4f(&projection, &GetWorldToCameraMatrix(), &m_WorldToClipMatrix);
    return m_WorldToClipMatrix;
}

const Matrix4x4f& Camera::GetCullingMatrix()
{
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCullingMatrix = false;
}

void Camera::ResetCullingMatrix()
{
    m_ImplicitCullingMatrix = true;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearClip)
{
    Matrix4x4f matrix = GetNonJitteredProjectionMatrix();
    matrix.AdjustDepthRange(nearClip, m_FarClip);
    return matrix;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    m_ImplicitAspect = false;
    if (m_projectionMatrixMode == kProjectionPhysical)
        ApplyGateFit();
}

void Camera::ResetAspect()
{
    Rectf rect = GetScreenPixelRect(false);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = true;
    if (m_projectionMatrixMode == kProjectionPhysical)
        ApplyGateFit();
}

float Camera::GetFieldOfView() const
{
    if (m_projectionMatrixMode == kProjectionPhysical)
        return std::atan(0.5f * m_SensorSize.y / m_FocalLength) * kCameraHalfAngleToDegrees;
    return GetVRFieldOfView();
}

void Camera::SetFieldOfView(float fieldOfView)
{
    m_FieldOfView = std::clamp(fieldOfView, 0.00001f, 179.0f);
    MarkProjectionDirty();
    if (m_projectionMatrixMode == kProjectionPhysical)
        m_FocalLength = 0.5f * m_SensorSize.y / std::tan(m_FieldOfView * kCameraDegreesToRadians * 0.5f);
}

void Camera::SetFieldOfViewUnlessPhysical(float fieldOfView)
{
    if (m_projectionMatrixMode != kProjectionPhysical)
        SetFieldOfView(fieldOfView);
}

void Camera::FocalLengthToFieldOfView()
{
    // Keeps the field of view between 0.00001 and 179 degrees.
    const float h = 0.5f * m_SensorSize.y;
    m_FocalLength = std::clamp(m_FocalLength, h / 114.58831f, h / 0.000000087266457f);
    m_FieldOfView = std::atan(h / m_FocalLength) * kCameraHalfAngleToDegrees;
    MarkProjectionDirty();
    ApplyGateFit();
}

void Camera::ApplyGateFit()
{
    const float sx = m_SensorSize.x;
    const float sy = m_SensorSize.y;
    m_PhysicalLensShift = m_LensShift;
    const float r = m_Aspect * sy / sx;
    if ((m_GateFitMode == kGateFitFill && r > 1.0f) || m_GateFitMode == kGateFitHorizontal || (m_GateFitMode == kGateFitOverscan && r < 1.0f))
    {
        m_PhysicalFieldOfView = std::atan(sx / m_Aspect * 0.5f / m_FocalLength) * kCameraHalfAngleToDegrees;
        m_PhysicalLensShift.y = r * m_PhysicalLensShift.y;
    }
    else
    {
        m_PhysicalLensShift.x = m_PhysicalLensShift.x / r;
        m_PhysicalFieldOfView = std::atan(sy * 0.5f / m_FocalLength) * kCameraHalfAngleToDegrees;
    }
}

bool Camera::HasOffDiagonalTerms()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}

bool Camera::IsProjectionOblique()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    return m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f;
}

float Camera::GetProjectionNear()
{
    if (m_projectionMatrixMode != kProjectionExplicit || HasOffDiagonalTerms())
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    // Distance of the plane row 3 + row 2.
    float length = CameraVectorLength(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / length;
}

float Camera::GetProjectionFar()
{
    if (m_projectionMatrixMode != kProjectionExplicit || HasOffDiagonalTerms())
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    float length = CameraVectorLength(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / length;
}

Vector2f Camera::GetFrustumSize(float distance)
{
    if (m_projectionMatrixMode != kProjectionExplicit)
    {
        float height;
        float width;
        if (m_Orthographic)
        {
            height = 2.0f * m_OrthographicSize;
            width = height * m_Aspect;
        }
        else if (m_projectionMatrixMode == kProjectionPhysical)
        {
            height = 2.0f * distance * std::tan(m_PhysicalFieldOfView * 0.5f * kCameraDegreesToRadians);
            width = height * (m_GateFitMode != kGateFitNone ? m_Aspect : m_SensorSize.x / m_SensorSize.y);
        }
        else
        {
            height = 2.0f * distance * std::tan(m_FieldOfView * 0.5f * kCameraDegreesToRadians);
            width = height * m_Aspect;
        }
        return Vector2f(width, height);
    }
    if (HasOffDiagonalTerms())
    {
        RectInt rect = GetPixelRectInt(true);
        Vector3f p0 = ScreenToWorldPoint(Vector3f(float(rect.x), float(rect.y), distance));
        Vector3f p1 = ScreenToWorldPoint(Vector3f(float(rect.x + rect.width), float(rect.y), distance));
        Vector3f p2 = ScreenToWorldPoint(Vector3f(float(rect.x), float(rect.y + rect.height), distance));
        return Vector2f(Magnitude(p0 - p1), Magnitude(p0 - p2));
    }
    const Matrix4x4f& m = GetProjectionMatrix();
    float fieldOfView = 2.0f * std::atan(1.0f / m.Get(1, 1));
    float height = 2.0f * distance * std::tan(fieldOfView * 0.5f);
    return Vector2f(height * m.Get(1, 1) / m.Get(0, 0), height);
}

float Camera::GetFrustumWidthAtFar()
{
    if (m_projectionMatrixMode != kProjectionExplicit)
        return GetFrustumSize(m_FarClip).x;
    RectInt rect = GetPixelRectInt(true);
    float middle = float(rect.y) + float(rect.height) * 0.5f;
    Vector3f left = ScreenToWorldPoint(Vector3f(float(rect.x), middle, m_FarClip));
    Vector3f right = ScreenToWorldPoint(Vector3f(float(rect.x + rect.width), middle, m_FarClip));
    return Magnitude(left - right);
}

Vector3f Camera::GetPhysicalFrustumShift() const
{
    if (m_projectionMatrixMode != kProjectionPhysical)
        return Vector3f(0.0f, 0.0f, 1.0f);
    float h = 2.0f * std::tan(m_PhysicalFieldOfView * 0.5f * kCameraDegreesToRadians);
    return Vector3f(m_Aspect * m_PhysicalLensShift.x * h, m_PhysicalLensShift.y * h, 1.0f);
}

void Camera::SaveMatrices(CameraMatricesSnapshot& out)
{
    out.worldToCamera = GetWorldToCameraMatrix();
    out.projection = GetProjectionMatrix();
    out.nonJitteredProjection = GetNonJitteredProjectionMatrix();
    out.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    out.projectionMode = m_projectionMatrixMode;
    out.implicitNonJitteredProjection = m_ImplicitNonJitteredProjection;
}

void Camera::RestoreMatrices(const CameraMatricesSnapshot& snapshot)
{
    m_WorldToCameraMatrix = snapshot.worldToCamera;
    m_ProjectionMatrix = snapshot.projection;
    m_NonJitteredProjectionMatrix = snapshot.nonJitteredProjection;
    m_ImplicitWorldToCameraMatrix = snapshot.implicitWorldToCamera;
    m_projectionMatrixMode = snapshot.projectionMode;
    m_ImplicitNonJitteredProjection = snapshot.implicitNonJitteredProjection;
    MarkProjectionDirty();
}
