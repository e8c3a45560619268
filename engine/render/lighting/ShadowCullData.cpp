#include "engine/render/lighting/ShadowCullData.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/geometry/Intersection.h"
#include "engine/render/camera/CameraCullingParameters.h"

void SetupShadowCullData(const CameraCullingParameters& parameters, const ShadowCullCamera& camera,
                         const SceneCullingParameters* scene, int shadowProjection, float shadowDistance, ShadowCullData& out)
{
    const CameraProperties& properties = parameters.cameraProperties;
    out.cameraToWorld = properties.cameraToWorld;
    out.clipToWorld = properties.clipToWorld;
    out.worldToClip = properties.worldToClip;
    out.regularWorldToClip = properties.cullingWorldToClip;
    out.frustumProjection = properties.cullingProjection;
    out.obliqueProjection = camera.obliqueProjection;
    out.stereo = camera.stereo;
    if (out.stereo)
    {
        out.stereoWorldToClip[0] = properties.stereoViews[0];
        out.stereoWorldToClip[1] = properties.stereoViews[1];
    }
    out.cullingMatrix = parameters.cullingMatrix;
    out.cullingMask = uint32_t(parameters.cullingMask);
    out.cameraPosition = parameters.position;
    out.viewDirection = properties.viewDirection;
    out.cameraVelocity = camera.velocity;
    out.viewportWidth = properties.screenRect.width;
    out.viewportHeight = properties.screenRect.height;
    out.orthographic = camera.orthographic;
    out.orthographicSize = camera.orthographicSize;
    out.cameraPixelHeight = camera.pixelHeight;
    out.projectionNear = properties.projectionNear;
    out.projectionFar = properties.projectionFar;
    out.cameraNear = properties.cameraNear;
    out.cameraFar = properties.cameraFar;
    out.fieldOfView = camera.fieldOfView;
    out.aspect = properties.cameraAspect;
    out.farPlaneWidth = properties.frustumWidthAtFar;
    std::copy(parameters.cullingPlanes, parameters.cullingPlanes + 6, out.layerCullPlanes);
    std::copy(parameters.shadowCullingPlanes, parameters.shadowCullingPlanes + 6, out.shadowCullPlanes);
    out.farPlaneBase = parameters.shadowFarPlaneBase;
    out.farPlaneAtCameraFar = out.farPlaneBase + properties.cameraFar;
    out.shadowDistance = shadowDistance;

    if (parameters.isImplicitProjection)
    {
        Matrix4x4f projection;
        if (camera.orthographic)
        {
            const float size = camera.orthographicSize;
            projection.SetOrtho(-size * out.aspect, size * out.aspect, -size, size, out.projectionNear, shadowDistance);
        }
        else
        {
            projection.SetPerspective(camera.fieldOfView, out.aspect, out.projectionNear, shadowDistance);
        }
        projection *= properties.worldToCamera;
        Matrix4x4f::Invert(projection, out.shadowRangeClipToWorld);
        out.shadowRangeFar = shadowDistance;
    }
    else
    {
        out.shadowRangeClipToWorld = out.clipToWorld;
        out.shadowRangeFar = out.projectionFar;
    }

    out.shadowCullCenter = out.cameraPosition;
    if (shadowProjection != 0)
    {
        const float offset = CalculateShadowSphereOffset(camera.orthographic, camera.fieldOfView);
        out.shadowCullCenter += out.cameraToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -offset * shadowDistance));
        out.shadowCullRadius = (1.0f - offset) * shadowDistance;
        out.useSphereCulling = true;
    }
    else
    {
        out.shadowCullRadius = 1e15f;
        out.useSphereCulling = false;
    }
    out.shadowCullSquaredRadius = out.shadowCullRadius * out.shadowCullRadius;
    std::copy(parameters.layerCullDistances, parameters.layerCullDistances + 32, out.layerCullDistances);
    out.layerCullSpherical = parameters.layerCullSpherical;
    out.replacementShader = camera.replacementShader;
    out.replacementTag = camera.replacementTag;
    out.sceneCullingParameters = scene;
}

float CalculateShadowSphereOffset(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    return 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

void GetShadowFadeCenterAndType(const ShadowCullData& data, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance)
{
    centerAndType = Vector4f(data.shadowCullCenter.x, data.shadowCullCenter.y, data.shadowCullCenter.z, data.useSphereCulling ? 1.0f : 0.0f);
    shadowDistance = data.shadowDistance;
    fadeDistance = data.useSphereCulling ? data.shadowCullRadius : data.shadowDistance;
}

Vector4f CalculateLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeDistance)
{
    if (fadeDistance > 0.0f)
    {
        const float fadeStart = fadeDistance - 0.2f * shadowDistance;
        const float z = 1.0f / (fadeDistance - fadeStart);
        return Vector4f(1.0f - strength, cameraFar / shadowDistance, z, -fadeStart * z);
    }
    return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
}

namespace
{
// The cyclic order of the side planes: left, bottom, right, top.
const int kSideOrder[4] = {0, 2, 1, 3};

Vector3f ClipFaceDirection(int plane)
{
    static const Vector3f kFaces[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                       Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    return kFaces[plane];
}

struct EdgeInput
{
    bool orthographic;
    const Plane* planes;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    LightType type;
    Vector3f lightVector;
    float nearFraction;
    float farFraction;
};

Vector3f ClipToWorld(const EdgeInput& in, const Vector3f& clip)
{
    const Vector4f r = in.clipToWorld->MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    if (std::fabs(r.w) <= 1e-7f)
        return Vector3f::zero;
    Vector3f p(r.x / r.w, r.y / r.w, r.z / r.w);
    if (!in.orthographic)
        p = in.cameraPosition + (p - in.cameraPosition) * (clip.z < 0.0f ? in.nearFraction : in.farFraction);
    return p;
}

bool CalculateEdgeCullingPlane(const EdgeInput& in, int a, int b, int c, Plane& out)
{
    const Vector3f ea = ClipFaceDirection(a), eb = ClipFaceDirection(b), ec = ClipFaceDirection(c);
    const Vector3f start = ClipToWorld(in, ea + eb - ec);
    const Vector3f end = ClipToWorld(in, ea + eb + ec);
    Vector3f dir = end - start;
    const Vector3f sides = in.planes[a].normal + in.planes[b].normal;
    if (in.type == kLightDirectional)
    {
        const float length = Magnitude(dir);
        dir = length > 1e-5f ? dir / length : Vector3f::zero;
        Vector3f n = Cross(dir, in.lightVector);
        const float nl = Magnitude(n);
        if (nl < 0.001f)
            return false;
        n = n / nl;
        if (Dot(n, sides) < 0.0f)
            n = -n;
        out = Plane(n, -Dot(n, start));
        return true;
    }
    Vector3f n = Cross(dir, in.lightVector - start);
    const float nl = Magnitude(n);
    if (nl < 1e-5f)
        return false;
    n = n / nl;
    float d = -Dot(n, start);
    if (Dot(n, sides) < 0.0f)
    {
        n = -n;
        d = -d;
    }
    out = Plane(n, d);
    return true;
}

bool Emit(CasterCullingPlanes& out, const Plane& plane)
{
    if (out.count >= kShadowCullingMaxPlanes)
        return false;
    out.planes[out.count++] = plane;
    return out.count < kShadowCullingMaxPlanes;
}
} // namespace

void CalculateCasterCullingPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                  LightType type, const Vector3f& lightVector, const bool skipPlane[6], float nearFraction,
                                  float farFraction, CasterCullingPlanes& out)
{
    out.count = 0;
    bool facing[6];
    bool usable[6];
    for (int i = 0; i < 6; ++i)
    {
        const Plane& plane = cameraPlanes[i];
        if (type == kLightDirectional)
        {
            const float t = Dot(plane.normal, lightVector);
            facing[i] = t < 0.0f;
            usable[i] = std::fabs(t) > 0.01f;
            if (t < 0.0f && !skipPlane[i] && !Emit(out, plane))
                return;
            continue;
        }
        const float s = Dot(plane.normal, lightVector) + plane.distance;
        facing[i] = false;
        usable[i] = true;
        if (s <= -0.01f)
            continue;
        facing[i] = true;
        if (s < 0.01f)
            usable[i] = false;
        Plane moved = plane;
        if (s < 0.0f)
            moved.distance = plane.distance - s;
        if (!skipPlane[i] && !Emit(out, moved))
            return;
    }

    const EdgeInput edge{orthographic, cameraPlanes, &clipToWorld, cameraPosition, type, lightVector, nearFraction, farFraction};
    Plane plane;
    for (int k = 0; k < 4; ++k)
    {
        const int a = kSideOrder[k];
        const int b = kSideOrder[(k + 1) % 4];
        if (skipPlane[a] || facing[a] == facing[b] || !usable[a] || !usable[b])
            continue;
        if (CalculateEdgeCullingPlane(edge, a, b, 5, plane) && !Emit(out, plane))
            return;
    }
    for (int a = 4; a < 6; ++a)
    {
        if (skipPlane[a])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int b = kSideOrder[k];
            if (facing[a] == facing[b] || !usable[a] || !usable[b])
                continue;
            if (CalculateEdgeCullingPlane(edge, a, b, kSideOrder[(k + 1) % 4], plane) && !Emit(out, plane))
                return;
        }
    }
}

bool PassesShadowCasterCullingTest(const ShadowCullData& data, const AABB& bounds)
{
    return IntersectAABBPlanes(bounds, data.shadowCullPlanes, 6);
}
