// What a camera hands to culling: its matrices and properties, the six culling planes with the far
// plane pulled in to the shadow distance, and its layer distances. Camera culling fills it with or
// without a custom render pipeline.
#pragma once
#include <cstdint>
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"

class Camera;

struct CameraProperties
{
    Rectf screenRect;
    Vector3f viewDirection;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float cameraNear = 0.0f;
    float cameraFar = 0.0f;
    float cameraAspect = 1.0f;
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Matrix4x4f cullingWorldToClip;
    Matrix4x4f cullingProjection;
    Matrix4x4f stereoViews[2];
    Matrix4x4f worldToCamera;
    Vector3f up;
    Vector3f right;
    Vector3f forward;
    Vector3f rotationEuler;
    uint64_t sceneCullingMask = 0;
    int32_t cameraType = 0;
    float frustumWidthAtFar = 0.0f;
};

enum CameraCullingFlags : uint32_t
{
    kCullingFlagsAlways = 0x4 | 0x8,
    kCullingFlagStereo = 0x10,
    kCullingFlagShadows = 0x40,
};

enum CullingPlane : int
{
    kCullingPlaneLeft = 0,
    kCullingPlaneRight = 1,
    kCullingPlaneBottom = 2,
    kCullingPlaneTop = 3,
    kCullingPlaneNear = 4,
    kCullingPlaneFar = 5,
};

struct CameraCullingParameters
{
    int32_t cullingMask = 0;
    uint64_t sceneCullingMask = 0x8000000000000000ull;
    Matrix4x4f cullingMatrix;
    Vector3f position;
    // Starts at the far clip plane; becomes the shadow distance.
    float shadowDistance = 0.0f;
    uint32_t flags = 0;
    int32_t reserved = 0;
    CameraProperties cameraProperties;
    Plane cullingPlanes[6];
    Plane shadowCullingPlanes[6];
    float shadowFarPlaneBase = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    int32_t cullingMaskCopy = 0;
    int32_t cameraInstanceID = 0;
    int32_t reserved2 = 0;
    int32_t renderingPath = 0;
    bool isOffCenterProjection = false;
    bool isImplicitProjection = false;
    float lodBias = -1.0f;
};

// False, out untouched beyond what was filled, when the camera cannot render. No VR device: the
// stereo request is ignored.
bool FillCameraCullingParameters(Camera& camera, bool stereo, CameraCullingParameters& out);
