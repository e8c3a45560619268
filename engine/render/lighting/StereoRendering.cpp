#include "engine/render/lighting/StereoRendering.h"
#include <cmath>

bool IsStereoEnabled(const StereoCamera& camera, bool stereoscopicDisplay)
{
    const IVRDeviceShim* device = GetVRDevice();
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
    const IVRDeviceShim* device = GetVRDevice();
    return IsStereoEnabled(camera, stereoscopicDisplay) && device != nullptr && device->SupportsSinglePass();
}

int GetStereoRenderingMode(const StereoCamera& camera, bool stereoscopicDisplay)
{
    if (!CanCullBothEyesTogether(camera, stereoscopicDisplay) || !CanUseSinglePass(camera, stereoscopicDisplay))
        return 0;
    if (camera.playerStereoSetting == 1)
        return camera.preferredSinglePassMode;
    if (camera.playerStereoSetting == 2)
        return camera.supportsStereoInstancing ? 2 : 0;
    return 0;
}

float GetStereoSeparation(const StereoCamera& camera)
{
    float separation = 0.0f;
    const IVRDeviceShim* device = GetVRDevice();
    if (device != nullptr && device->GetEyeSeparation(separation))
        return separation;
    return camera.stereoSeparation;
}

bool EyesShareCullingVolume(const StereoCamera& camera)
{
    const IVRDeviceShim* device = GetVRDevice();
    if (device == nullptr)
        return false;
    const float reach = GetStereoSeparation(camera) * 0.5f + 0.001f;
    for (int eye = 0; eye < 2; ++eye)
    {
        Vector3f position;
        Quaternionf rotation;
        device->GetEyePose(eye, camera.position, camera.rotation, position, rotation);
        const Quaternionf& c = camera.rotation;
        if (std::fabs(rotation.x - c.x) >= 0.001f || std::fabs(rotation.y - c.y) >= 0.001f || std::fabs(rotation.z - c.z) >= 0.001f ||
            std::fabs(rotation.w - c.w) >= 0.001f)
            return false;
        if (SqrMagnitude(position - camera.position) > reach * reach)
            return false;
    }
    return true;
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
    const IVRDeviceShim* device = GetVRDevice();
    const bool singlePass = device != nullptr && device->SupportsSinglePass();
    if (camera.targetEye != 3 && !singlePass)
        return false;
    const bool anyExplicit = camera.hasExplicitProjection[0] || camera.hasExplicitProjection[1];
    return !anyExplicit || (camera.hasExplicitProjection[0] && camera.hasExplicitProjection[1]);
}

void StereoRender(StereoCamera& camera, uint32_t flags, uint32_t extraCullFlags, const StereoEyeFunctions& functions)
{
    IVRDeviceShim* device = GetVRDevice();
    if (functions.cull == nullptr || functions.render == nullptr || device == nullptr)
        return;
    camera.keepTargetAfterRender = true;
    const Matrix4x4f savedView = camera.worldToCamera;
    const Matrix4x4f savedProjection = camera.projection;
    const float savedAspect = camera.aspect;
    if (camera.stereoViewMatrixMode != 0 && EyesShareCullingVolume(camera))
        camera.stereoViewMatrixMode = 2;
    int first = 0, last = 0;
    GetStereoEyeRange(camera.targetEye, first, last);
    const int mode = GetStereoRenderingMode(camera, false);
    camera.aspect = device->SetupViewportAndAspect();
    const bool shared = CanCullBothEyesTogether(camera, false);
    device->BeginCamera(shared);

    if (shared)
    {
        device->GetCullingView(camera.worldToCamera, camera.projection);
        functions.cull(camera, 0, extraCullFlags | kStereoCullFlagShared, functions.userData);
    }
    else
    {
        for (int eye = first; eye <= last; ++eye)
        {
            camera.worldToCamera = device->GetEyeView(eye);
            camera.projection = device->GetEyeProjection(eye);
            functions.cull(camera, eye, extraCullFlags, functions.userData);
        }
    }

    // A mode other than 0 already means the device renders single-pass.
    if (mode != 0 && shared)
    {
        device->BeginSinglePass(mode, camera.targetEye);
        camera.worldToCamera = device->GetEyeView(0);
        camera.projection = device->GetEyeProjection(0);
        functions.render(camera, 0, flags | GetStereoRenderFlag(mode), functions.userData);
        device->EndSinglePass();
    }
    else
    {
        for (int eye = first; eye <= last; ++eye)
        {
            device->BeginEye(eye);
            camera.useExplicitEyeProjection = camera.hasExplicitProjection[eye];
            if (camera.useExplicitEyeProjection)
                camera.currentEyeProjection = camera.explicitProjections[eye];
            camera.worldToCamera = device->GetEyeView(eye);
            camera.projection = device->GetEyeProjection(eye);
            functions.render(camera, shared ? 0 : eye, flags, functions.userData);
            device->EndEye(eye);
        }
    }

    camera.keepTargetAfterRender = false;
    camera.useExplicitEyeProjection = false;
    camera.worldToCamera = savedView;
    camera.projection = savedProjection;
    camera.aspect = savedAspect;
}
