// Where on its target a camera draws, and the conversions between screen, viewport and world.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/objects/IPhysics.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/render/camera/Camera.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
constexpr float kViewportUnprojectEpsilon = 0.0000001f;

int32_t CameraPixelSpan(int32_t from, int32_t to)
{
    int64_t span = int64_t(to) - int64_t(from);
    return int32_t(std::clamp<int64_t>(span, INT32_MIN, INT32_MAX));
}

// floor(x + 0.5) for the origin; the far edge rounds the same way, so adjoining rectangles share
// it. A stored viewport may hold anything: conversions saturate and NaN gives 0.
RectInt RoundCameraRectToPixels(const Rectf& rect)
{
    RectInt out;
    out.x = FloorToIntSaturated(rect.x + 0.5f);
    out.y = FloorToIntSaturated(rect.y + 0.5f);
    out.width = CameraPixelSpan(out.x, FloatToIntSaturated(rect.x + rect.width + 0.5f));
    out.height = CameraPixelSpan(out.y, FloatToIntSaturated(rect.y + rect.height + 0.5f));
    return out;
}

void CameraSurfaceSize(const RenderSurfaceBase& surface, bool scaled, int32_t& width, int32_t& height)
{
    width = surface.width;
    height = surface.height;
    if (scaled && (surface.flags & kSurfaceCreateDynamicScale) != 0)
    {
        const DynamicResolutionManager& scale = GetDynamicResolutionManager();
        width = FloatToIntSaturated(std::ceil(float(width) * scale.GetWidthScale()));
        height = FloatToIntSaturated(std::ceil(float(height) * scale.GetHeightScale()));
    }
}
} // namespace

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_projectionMatrixMode == kProjectionPhysical)
        FocalLengthToFieldOfView();
}

Rectf Camera::GetTargetSize(bool scaled) const
{
    int32_t width = 0;
    int32_t height = 0;
    RenderSurfaceBase* color = m_TargetColorBuffers[0];
    if (RenderTexture* texture = GetTargetTexture(); texture != nullptr)
    {
        width = scaled ? texture->GetScaledWidth() : texture->GetWidth();
        height = scaled ? texture->GetScaledHeight() : texture->GetHeight();
    }
    else if (color != nullptr)
        CameraSurfaceSize(*color, scaled && !color->backBuffer, width, height);
    else if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }
    return Rectf(0.0f, 0.0f, float(width), float(height));
}

Rectf Camera::GetScreenPixelRect(bool scaled) const
{
    const Rectf target = GetTargetSize(scaled);
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf rect(target.x + target.width * v.x, target.y + target.height * v.y, target.width * v.width, target.height * v.height);
    // Clipped to the target.
    float right = std::min(rect.GetXMax(), target.GetXMax());
    float top = std::min(rect.GetYMax(), target.GetYMax());
    rect.x = std::max(rect.x, target.x);
    rect.y = std::max(rect.y, target.y);
    rect.width = std::max(right - rect.x, 0.0f);
    rect.height = std::max(top - rect.y, 0.0f);
    return rect;
}

RectInt Camera::GetPixelRectInt(bool scaled) const
{
    return RoundCameraRectToPixels(GetScreenPixelRect(scaled));
}

bool Camera::IsValidToRender() const
{
    // Every test is written so that a stored NaN fails it.
    const Rectf& v = m_NormalizedViewPortRect;
    bool onTarget = v.width > 0.00001f && v.height > 0.00001f && v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f && v.y + v.height > 0.0f;
    if (!onTarget || !(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

bool Camera::UsesDynamicResolution() const
{
    if (m_CurrentTargetTexture != nullptr)
        return m_CurrentTargetTexture->IsDynamicallyScaled();
    if (m_TargetColorBuffers[0] != nullptr)
        return (m_TargetColorBuffers[0]->flags & kSurfaceCreateDynamicScale) != 0;
    if (m_TargetDepthBuffer != nullptr)
        return (m_TargetDepthBuffer->flags & kSurfaceCreateDynamicScale) != 0;
    return m_AllowDynamicResolution && GetGraphicsCaps().hasDynamicResolution;
}

void Camera::ScreenMatrices(int, Matrix4x4f& cameraToWorld, Matrix4x4f& clipToWorld)
{
    // No VR device: every eye is the camera's own centre view.
    cameraToWorld = GetCameraToWorldMatrix();
    Matrix4x4f::Invert(GetWorldToClipMatrix(), clipToWorld);
}

namespace
{
// An empty rectangle or a degenerate matrix gives no numbers; that counts as a failed unprojection.
bool UnprojectScreenPoint(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& rect, Vector3f& out)
{
    return CameraUnProject(point, cameraToWorld, clipToWorld, rect, out) && IsFinite(out);
}
} // namespace

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, int eye)
{
    RectInt rect = GetPixelRectInt(true);
    Matrix4x4f cameraToWorld;
    Matrix4x4f clipToWorld;
    ScreenMatrices(eye, cameraToWorld, clipToWorld);
    Vector3f out;
    if (UnprojectScreenPoint(point, cameraToWorld, clipToWorld, rect, out))
        return out;
    core::string message = FormatString("Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)", point.x,
                                        point.y, point.z, rect.x, rect.y, rect.width, rect.height);
    ErrorStringObject(message.c_str(), GetInstanceID());
    return Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point, int eye)
{
    Rectf rect = GetScreenPixelRect(true);
    return ScreenToWorldPoint(Vector3f(rect.x + point.x * rect.width, rect.y + point.y * rect.height, point.z), eye);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    Rectf rect = GetScreenPixelRect(true);
    return Vector3f((point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    Rectf rect = GetScreenPixelRect(true);
    return Vector3f(rect.x + point.x * rect.width, rect.y + point.y * rect.height, point.z);
}

void Camera::BuildProjectionCache(CameraProjectionCache& cache, int)
{
    cache.pixelRect = GetScreenPixelRect(true);
    cache.pixelRectInt = RoundCameraRectToPixels(cache.pixelRect);
    cache.cameraToWorld = GetCameraToWorldMatrix();
    cache.worldToClip = GetWorldToClipMatrix();
    cache.drawsToScreen = m_TargetTexture.m_InstanceID == 0;
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* success, int eye)
{
    CameraProjectionCache cache;
    BuildProjectionCache(cache, eye);
    Vector4f clip = cache.worldToClip.MultiplyVector4(Vector4f(point, 1.0f));
    if (std::fabs(clip.w) <= kViewportUnprojectEpsilon)
    {
        if (success != nullptr)
            *success = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (success != nullptr)
        *success = true;
    const RectInt& rect = cache.pixelRectInt;
    Vector3f forward = -cache.cameraToWorld.GetAxisZ();
    return Vector3f(float(rect.x) + (clip.x / clip.w + 1.0f) * float(rect.width) * 0.5f,
                    float(rect.y) + (clip.y / clip.w + 1.0f) * float(rect.height) * 0.5f,
                    Dot(point - cache.cameraToWorld.GetPosition(), forward));
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point, int eye)
{
    Vector3f screen = WorldToScreenPoint(point, nullptr, eye);
    Rectf rect = GetScreenPixelRect(true);
    return Vector3f((screen.x - rect.x) / rect.width, (screen.y - rect.y) / rect.height, screen.z);
}

CameraRay Camera::ScreenPointToRay(const Vector2f& point, int eye)
{
    RectInt rect = GetPixelRectInt(true);
    Matrix4x4f cameraToWorld;
    Matrix4x4f clipToWorld;
    ScreenMatrices(eye, cameraToWorld, clipToWorld);
    Vector3f nearPoint;
    if (UnprojectScreenPoint(Vector3f(point.x, point.y, m_NearClip), cameraToWorld, clipToWorld, rect, nearPoint))
    {
        if (m_Orthographic)
            return CameraRay{nearPoint, Normalize(-cameraToWorld.GetAxisZ())};
        Vector3f farPoint;
        if (UnprojectScreenPoint(Vector3f(point.x, point.y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, rect, farPoint))
            return CameraRay{nearPoint, Normalize(farPoint - nearPoint)};
    }
    // A camera without a rectangle has nothing to point at; only a real one is worth a message.
    if (rect.x > 0 || rect.y > 0 || rect.width > 0 || rect.height > 0)
    {
        core::string message = FormatString("Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)", point.x,
                                            point.y, rect.x, rect.y, rect.width, rect.height);
        ErrorStringObject(message.c_str(), GetInstanceID());
    }
    return CameraRay{GetTransformPosition(), Vector3f(0.0f, 0.0f, 1.0f)};
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point, int)
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetProjectionMatrix(), inverse);
    Vector4f n(2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f, 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    Vector4f r = inverse.MultiplyVector4(n);
    if (std::fabs(r.w) > kViewportUnprojectEpsilon)
        return Vector3f(r.x / r.w, r.y / r.w, point.z);
    return Vector3f(0.0f, 0.0f, point.z);
}

void Camera::CalculateFrustumCorners(const Rectf& viewport, float z, int, Vector3f corners[4])
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetProjectionMatrix(), inverse);
    const float left = 2.0f * viewport.x - 1.0f;
    const float right = 2.0f * (viewport.x + viewport.width) - 1.0f;
    const float bottom = 2.0f * viewport.y - 1.0f;
    const float top = 2.0f * (viewport.y + viewport.height) - 1.0f;
    const Vector2f points[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        Vector4f r = inverse.MultiplyVector4(Vector4f(points[i].x, points[i].y, 0.95f, 1.0f));
        Vector3f corner = std::fabs(r.w) > kViewportUnprojectEpsilon ? Vector3f(r.x / r.w, r.y / r.w, -r.z / r.w) : Vector3f(0.0f, 0.0f, 0.0f);
        corners[i] = corner.z != 0.0f ? corner * (z / corner.z) : corner;
    }
}

Object* Camera::RaycastTry(const CameraRay& ray, float distance)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    IRaycast* raycast = GetRaycastInterface();
    const float length = Magnitude(ray.direction);
    if (distance < 0.00000011920929f || physics == nullptr || raycast == nullptr || length <= 0.00001f)
        return nullptr;
    RaycastHit hit;
    const int32_t scene = physics->GetPhysicsSceneHandle(GetGameObject());
    if (!raycast->Raycast(scene, ray.origin, ray.direction / length, int32_t(GetEventRaycastMask()), kQueryTriggerIgnore, hit, distance))
        return nullptr;
    return raycast->GetHitGameObject(hit);
}

Object* Camera::RaycastTry2D(const CameraRay& ray, float distance)
{
    IPhysics2D* physics = GetPhysicsManager2D();
    const float length = Magnitude(ray.direction);
    if (distance < 0.00000011920929f || physics == nullptr || length <= 0.00001f)
        return nullptr;
    RaycastHit2D hit;
    const PhysicsSceneHandle2D scene = physics->GetPhysicsSceneHandle(GetGameObject());
    if (!physics->GetRayIntersection(scene, Ray(ray.origin, ray.direction / length), int32_t(GetEventRaycastMask()), hit, distance))
        return nullptr;
    return physics->GetCollisionGameObject(hit);
}
