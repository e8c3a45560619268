#include "engine/render/camera/CameraCullingParameters.h"
#include <algorithm>
#include <cmath>
#include "engine/core/geometry/FrustumGeometry.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"

namespace
{
// A camera whose world-to-clip frustum has its edges meet at the camera position (no oblique
// near plane, no lens shift past the apex) can cull with it as it is.
bool FrustumEdgesMeetAtCamera(const Matrix4x4f& clipToWorld, const Vector3f& position, float nearDistance, float farDistance)
{
    Vector3f corners[8];
    CalculateFrustumCorners(clipToWorld, corners);
    float r = farDistance / nearDistance;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        if (SqrMagnitude(position + (n - position) * r - f) > 0.01f * SqrMagnitude(f - n))
            return false;
    }
    return true;
}
} // namespace

bool FillCameraCullingParameters(Camera& camera, bool, CameraCullingParameters& out)
{
    if (!camera.IsValidToRender())
        return false;
    out.lodBias = -1.0f;

    GameObject* gameObject = camera.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    out.cullingMatrix = camera.GetCullingMatrix();
    out.position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    out.shadowDistance = camera.GetFar();
    out.flags = kCullingFlagsAlways;
    out.reserved = 0;
    out.cullingMask = int32_t(camera.GetCullingMask());
    out.cameraInstanceID = camera.GetInstanceID();
    uint64_t sceneMask = camera.GetSceneCullingMask();
    out.sceneCullingMask = sceneMask != 0 ? sceneMask : 0x8000000000000000ull;

    CameraProperties& properties = out.cameraProperties;
    Rectf pixelRect = camera.GetScreenPixelRect(true);
    properties.screenRect = pixelRect;
    properties.worldToCamera = camera.GetWorldToCameraMatrix();
    properties.worldToClip = camera.GetWorldToClipMatrix();
    properties.cameraToWorld = camera.GetCameraToWorldMatrix();
    Matrix4x4f::Invert(properties.worldToClip, properties.clipToWorld);
    properties.viewDirection = NormalizeSafe(-properties.cameraToWorld.GetAxisZ());
    properties.projectionNear = camera.GetProjectionNear();
    properties.projectionFar = camera.GetProjectionFar();
    properties.cameraNear = camera.GetNear();
    properties.cameraFar = camera.GetFar();
    properties.cameraAspect = camera.GetProjectionMatrixMode() == kProjectionPhysical && camera.GetGateFit() == kGateFitNone
                                  ? camera.GetSensorSize().x / camera.GetSensorSize().y
                                  : camera.GetAspect();

    // An oblique or shifted frustum is culled with a plain one around it.
    properties.cullingWorldToClip = properties.worldToClip;
    if (!FrustumEdgesMeetAtCamera(properties.clipToWorld, out.position, properties.projectionNear, properties.projectionFar))
    {
        Matrix4x4f projection = camera.CalculateProjection(camera.GetNear(), camera.GetFar(), camera.GetFieldOfView(), properties.cameraAspect);
        properties.cullingWorldToClip = projection * properties.worldToCamera;
        Matrix4x4f::Invert(properties.cullingWorldToClip, properties.clipToWorld);
    }
    properties.cullingProjection =
        camera.CalculateProjection(properties.projectionNear, properties.projectionFar, camera.GetFieldOfView(), properties.cameraAspect);

    Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    properties.up = transform != nullptr ? NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f))) : Vector3f(0.0f, 1.0f, 0.0f);
    properties.forward = transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
    properties.right = NormalizeSafe(Cross(properties.up, properties.forward));
    properties.rotationEuler = QuaternionToEuler(rotation);
    properties.sceneCullingMask = out.sceneCullingMask;
    properties.cameraType = camera.GetCameraType();
    properties.frustumWidthAtFar = camera.GetFrustumWidthAtFar();
    properties.stereoViews[0] = properties.worldToCamera;
    properties.stereoViews[1] = properties.worldToCamera;

    // With a pipeline the pipeline decides about shadows; without one the quality level does.
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings != nullptr && settings->GetCustomRenderPipeline() != 0)
    {
        out.flags |= kCullingFlagShadows;
    }
    else if (QualitySettings* quality = FindQualitySettings(); quality != nullptr && quality->GetLevelCount() > 0)
    {
        out.shadowDistance = std::min(out.shadowDistance, quality->GetCurrent().shadowDistance);
        if (quality->GetCurrent().shadows != 0)
            out.flags |= kCullingFlagShadows;
    }

    ExtractProjectionPlanes(properties.cullingWorldToClip, out.cullingPlanes);
    const Vector3f& view = properties.viewDirection;
    float along = Dot(view, out.position);
    out.cullingPlanes[kCullingPlaneNear] = Plane(view, -(along + camera.GetNear()));
    out.shadowFarPlaneBase = along;
    out.cullingPlanes[kCullingPlaneFar] = Plane(-view, along + out.shadowDistance);
    std::copy(std::begin(out.cullingPlanes), std::end(out.cullingPlanes), out.shadowCullingPlanes);

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.cullingMaskCopy = out.cullingMask;
    out.reserved2 = 0;
    out.renderingPath = camera.GetRenderingPath();
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    out.isOffCenterProjection = projection.Get(0, 2) != 0.0f || projection.Get(1, 2) != 0.0f;
    out.isImplicitProjection = camera.GetProjectionMatrixMode() != kProjectionExplicit;
    return true;
}
