// A camera's snapshot for shadow-caster culling and shadow rendering, the caster culling planes
// that bound everything able to throw a shadow into the camera volume, and the small helpers that
// turn the snapshot into shadow fade constants.
#pragma once
#include <cstdint>
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/lighting/LightData.h"

class Shader;
struct CameraCullingParameters;
struct SceneCullingParameters;

inline constexpr int kShadowCullingMaxPlanes = 10;

struct ShadowCullData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f clipToWorld;
    Matrix4x4f worldToClip;
    // The view-projection of the regular frustum culling uses (a plain one around an oblique or
    // shifted camera), and the perspective projection of near, far, field of view and aspect.
    Matrix4x4f regularWorldToClip;
    Matrix4x4f frustumProjection;
    Matrix4x4f stereoWorldToClip[2];
    Matrix4x4f shadowRangeClipToWorld;
    Matrix4x4f cullingMatrix;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Vector3f cameraPosition;
    Vector3f viewDirection{0.0f, 0.0f, 1.0f};
    Vector3f cameraVelocity;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    bool stereo = false;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    int32_t cameraPixelHeight = 0;
    float farPlaneBase = 0.0f;
    float farPlaneAtCameraFar = 0.0f;
    Plane layerCullPlanes[6];
    Plane shadowCullPlanes[6];
    Vector3f shadowCullCenter;
    float shadowCullRadius = 1e15f;
    float shadowCullSquaredRadius = 1e30f;
    bool useSphereCulling = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float cameraNear = 0.3f;
    float cameraFar = 1000.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    float shadowRangeFar = 0.0f;
    float farPlaneWidth = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    bool obliqueProjection = false;
    // The render's replacement shader and tag (none: null, 0).
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    const SceneCullingParameters* sceneCullingParameters = nullptr;
};

// What the camera adds to its culling parameters for the snapshot.
struct ShadowCullCamera
{
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    bool stereo = false;
    int32_t pixelHeight = 0;
    Vector3f velocity;
    bool obliqueProjection = false;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
};

// shadowProjection non-zero: stable fit, culling with a sphere.
void SetupShadowCullData(const CameraCullingParameters& parameters, const ShadowCullCamera& camera,
                         const SceneCullingParameters* scene, int shadowProjection, float shadowDistance, ShadowCullData& out);
float CalculateShadowSphereOffset(bool orthographic, float fieldOfView);
// The "reder_ShadowFadeCenterAndType" vector, the shadow distance and the fade distance.
void GetShadowFadeCenterAndType(const ShadowCullData& data, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance);
// "_LightShadowData".
Vector4f CalculateLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeDistance);

struct CasterCullingPlanes
{
    Plane planes[kShadowCullingMaxPlanes];
    int count = 0;
};

// lightVector: the direction for a directional light, the position otherwise.
void CalculateCasterCullingPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                  LightType type, const Vector3f& lightVector, const bool skipPlane[6], float nearFraction,
                                  float farFraction, CasterCullingPlanes& out);

// Whether bounds a light lights reach into the camera's shadow range (the camera volume with
// its far plane at the shadow distance): a light whose lit bounds stay outside throws no shadow
// anyone sees.
bool PassesShadowCasterCullingTest(const ShadowCullData& data, const AABB& bounds);
