// When a camera renders two eyes, which eyes, whether both share one cull and one single-pass
// render, and the eye loop run in place of the plain cull and render. Without a VR device (the
// player's case) every camera stays mono.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"

// The VR device as the stereo code sees it.
class VRDevice
{
public:
    virtual ~VRDevice() = default;
    virtual bool IsActive() const = 0;
    virtual Matrix4x4f GetEyeView(int eye) const = 0;
    virtual Matrix4x4f GetEyeProjection(int eye) const = 0;
    virtual Rectf GetEyeViewport(int eye) const = 0;
    virtual bool SupportsSinglePass() const = 0;
    virtual void BeginEye(int eye) = 0;
    virtual void EndEye(int eye) = 0;
};

// Null in the player; tests install a fake.
VRDevice* GetVRDevice();
void SetVRDevice(VRDevice* device);

// The camera state the stereo decisions read and the eye loop changes.
struct StereoCamera
{
    int32_t targetEye = 3;
    int32_t stereoViewMatrixMode = 0;
    bool hasTargetTexture = false;
    bool keepTargetAfterRender = false;
    bool hasExplicitProjection[2] = {};
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
};

bool IsStereoEnabled(const StereoCamera& camera, bool stereoscopicDisplay);
// First and last eye of the target-eye bits; first > last renders none.
void GetStereoEyeRange(int32_t targetEye, int& first, int& last);
bool CanCullBothEyesTogether(const StereoCamera& camera, bool stereoscopicDisplay);
bool CanUseSinglePass(const StereoCamera& camera, bool stereoscopicDisplay);
// 0 (two passes) unless the camera is stereo, both eyes share a cull and the device renders
// single-pass; then by the player's stereo setting: 1 the device's preferred single-pass mode,
// 2 instancing when supported.
int GetStereoRenderingMode(const StereoCamera& camera, bool stereoscopicDisplay, int playerStereoSetting, int preferredSinglePassMode,
                           bool supportsInstancing);
// The camera render flag of a stereo rendering mode.
uint32_t GetStereoRenderFlag(int mode);

// Culls and renders each wanted eye with its view and projection; the camera counts as stereo
// (even with a target texture) for the duration.
typedef void (*StereoEyeFunction)(StereoCamera& camera, int eye, void* userData);
void StereoRender(StereoCamera& camera, StereoEyeFunction cullAndRender, void* userData);
