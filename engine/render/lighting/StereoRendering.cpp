#include "engine/render/lighting/StereoRendering.h"

namespace
{
VRDevice* g_VRDevice = nullptr;
}

VRDevice* GetVRDevice()
{
    return g_VRDevice;
}

void SetVRDevice(VRDevice* device)
{
    g_VRDevice = device;
}

bool IsStereoEnabled(const StereoCamera& camera, bool stereoscopicDisplay)
{
    const VRDevice* device = GetVRDevice();
    const bool stereo = (device != nullptr && device->IsActive() && camera.targetEye != 0) || stereoscopicDisplay;
    return stereo && (!camera.hasTargetTexture || camera.keepTargetAfterRender);
}

void GetStereoEyeRange(int32_t targetEye, int& first, int& last)
{
    first = (targetEye & 1) != 0 ? 0 : 1;
    last = (targetEye >> 1) & 1;
}

bool CanUseSinglePass(const StereoCamera& camera, bool stereoscopicDisplay)
{
    const VRDevice* device = GetVRDevice();
    return IsStereoEnabled(camera, stereoscopicDisplay) && device != nullptr && device->SupportsSinglePass();
}

int GetStereoRenderingMode(const StereoCamera& camera, bool stereoscopicDisplay, int playerStereoSetting, int preferredSinglePassMode,
                           bool supportsInstancing)
{
    if (!CanCullBothEyesTogether(camera, stereoscopicDisplay) || !CanUseSinglePass(camera, stereoscopicDisplay))
        return 0;
    if (playerStereoSetting == 1)
        return preferredSinglePassMode;
    if (playerStereoSetting == 2)
        return supportsInstancing ? 2 : 0;
    return 0;
}

uint32_t GetStereoRenderFlag(int mode)
{
    switch (mode)
    {
    case 1:
        return 2u;
    case 2:
        return 0x100u;
    case 3:
        return 0x200u;
    default:
        return 0u;
    }
}

bool CanCullBothEyesTogether(const StereoCamera& camera, bool stereoscopicDisplay)
{
    if (!IsStereoEnabled(camera, stereoscopicDisplay) || camera.stereoViewMatrixMode == 1)
        return false;
    const VRDevice* device = GetVRDevice();
    const bool singlePass = device != nullptr && device->SupportsSinglePass();
    if (camera.targetEye != 3 && !singlePass)
        return false;
    const bool anyExplicit = camera.hasExplicitProjection[0] || camera.hasExplicitProjection[1];
    return !anyExplicit || (camera.hasExplicitProjection[0] && camera.hasExplicitProjection[1]);
}

void StereoRender(StereoCamera& camera, StereoEyeFunction cullAndRender, void* userData)
{
    VRDevice* device = GetVRDevice();
    if (cullAndRender == nullptr || device == nullptr)
        return;
    camera.keepTargetAfterRender = true;
    const Matrix4x4f savedView = camera.worldToCamera;
    const Matrix4x4f savedProjection = camera.projection;
    int first = 0, last = 0;
    GetStereoEyeRange(camera.targetEye, first, last);
    for (int eye = first; eye <= last; ++eye)
    {
        device->BeginEye(eye);
        camera.worldToCamera = device->GetEyeView(eye);
        camera.projection = device->GetEyeProjection(eye);
        cullAndRender(camera, eye, userData);
        device->EndEye(eye);
    }
    camera.keepTargetAfterRender = false;
    camera.worldToCamera = savedView;
    camera.projection = savedProjection;
}
