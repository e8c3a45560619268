// When a camera renders two eyes, which eyes, whether both share one cull and one single-pass
// render, and the eye loop run in place of the plain cull and render. Without a VR device (the
// player's case) every camera stays mono.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/ModuleInterfaces.h"

// The eye texture the VR device renders into.
struct VREyeTextureDesc
{
    int32_t width = 0;
    int32_t height = 0;
    // 2 a plain texture, 5 a texture array with one slice per eye.
    int32_t dimension = 2;
    int32_t colorFormat = 7;
    int32_t depthFormat = 2;
};

// The VR device as the stereo code sees it (GetVRDevice / SetVRDevice).
class IVRDeviceShim
{
public:
    virtual ~IVRDeviceShim() = default;
    virtual bool IsActive() const = 0;
    virtual Matrix4x4f GetEyeView(int eye) const = 0;
    virtual Matrix4x4f GetEyeProjection(int eye) const = 0;
    virtual Rectf GetEyeViewport(int eye) const = 0;
    // World pose of an eye of a camera at the given pose.
    virtual void GetEyePose(int eye, const Vector3f& cameraPosition, const Quaternionf& cameraRotation, Vector3f& position,
                            Quaternionf& rotation) const = 0;
    // The distance between the eyes; false when the device does not know it.
    virtual bool GetEyeSeparation(float& separation) const = 0;
    // One view and projection that hold both eyes' frustums.
    virtual void GetCullingView(Matrix4x4f& view, Matrix4x4f& projection) const = 0;
    virtual bool SupportsSinglePass() const = 0;
    // False when the device has no eye texture.
    virtual bool GetEyeTextureDesc(VREyeTextureDesc& out) const = 0;
    // Sets up the viewport of the eye texture; answers the eyes' aspect.
    virtual float SetupViewportAndAspect() = 0;
    virtual void BeginCamera(bool sharedCull) = 0;
    virtual void BeginEye(int eye) = 0;
    virtual void EndEye(int eye) = 0;
    virtual void BeginSinglePass(int mode, int32_t eyeMask) = 0;
    virtual void EndSinglePass() = 0;
};

// The camera state the stereo decisions read and the eye loop changes.
struct StereoCamera
{
    int32_t targetEye = 3;
    int32_t stereoViewMatrixMode = 0;
    bool hasTargetTexture = false;
    bool keepTargetAfterRender = false;
    bool hasExplicitProjection[2] = {};
    Matrix4x4f explicitProjections[2];
    bool useExplicitEyeProjection = false;
    Matrix4x4f currentEyeProjection;
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    float aspect = 1.0f;
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity();
    float stereoSeparation = 0.022f;
    // The player's stereo rendering setting and what the device prefers for it.
    int32_t playerStereoSetting = 0;
    int32_t preferredSinglePassMode = 1;
    bool supportsStereoInstancing = false;
};

bool IsStereoEnabled(const StereoCamera& camera, bool stereoscopicDisplay);
// First and last eye of the target-eye bits; first > last renders none.
void GetStereoEyeRange(int32_t targetEye, int& first, int& last);
bool CanCullBothEyesTogether(const StereoCamera& camera, bool stereoscopicDisplay);
bool CanUseSinglePass(const StereoCamera& camera, bool stereoscopicDisplay);
// The device's eye separation when it knows one, else the camera's.
float GetStereoSeparation(const StereoCamera& camera);
// Both eye poses match the camera's rotation and lie within half the separation of its position,
// so one cull serves both. False without a VR device.
bool EyesShareCullingVolume(const StereoCamera& camera);
// 0 (two passes) unless the camera is stereo, both eyes share a cull and the device renders
// single-pass; then by the player's stereo setting: 1 the device's preferred single-pass mode,
// 2 instancing when supported.
int GetStereoRenderingMode(const StereoCamera& camera, bool stereoscopicDisplay);
// The camera render flag of a stereo rendering mode.
uint32_t GetStereoRenderFlag(int mode);

// What the eye loop runs: cull into a results slot (0 shared or left, 1 right) with the camera's
// current matrices, and render one eye (or both in one pass) from a slot.
struct StereoEyeFunctions
{
    void (*cull)(StereoCamera& camera, int slot, uint32_t extraCullFlags, void* userData) = nullptr;
    void (*render)(StereoCamera& camera, int slot, uint32_t flags, void* userData) = nullptr;
    void* userData = nullptr;
};

inline constexpr uint32_t kStereoCullFlagShared = 16;

// The camera counts as stereo (even with a target texture) for the duration; its matrices and
// aspect come back afterwards.
void StereoRender(StereoCamera& camera, uint32_t flags, uint32_t extraCullFlags, const StereoEyeFunctions& functions);
