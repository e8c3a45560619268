#include "platform/ios/display/ScreenManagerIPhone.h"
#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "platform/ios/app/RederAppController.h"

namespace
{
struct ScreenRecord
{
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    ScreenRect safeArea;
    int32_t currentOrientation = 0;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    int32_t requestedOrientation = 0;
    bool hasRequest = false;
    bool autoRotation = false;
    bool autoRotationChanged = false;
    uint32_t allowedMask = 0; // bit 1 << (code - 1)
    bool idleTimerDisabled = false;
};

ScreenRecord s_Screen;

constexpr int32_t kAutoRotation = 5;

// Swaps the requested sides when their shape does not fit the orientation; only when both are set.
void FitRequestedSize(int32_t orientation)
{
    ScreenRecord& s = s_Screen;
    if (s.requestedWidth < 1 || s.requestedHeight < 1)
        return;
    const bool portrait = orientation == 1 || orientation == 2;
    const bool landscape = orientation == 3 || orientation == 4;
    if ((portrait && s.requestedHeight < s.requestedWidth) || (landscape && s.requestedWidth < s.requestedHeight))
        std::swap(s.requestedWidth, s.requestedHeight);
}

int32_t FitOrientation()
{
    return s_Screen.hasRequest ? s_Screen.requestedOrientation : s_Screen.currentOrientation;
}

ScreenManager* MakeScreenManagerIPhone()
{
    return REDER_NEW(ScreenManagerIPhone, kMemManager);
}

ScreenManagerIPhone* GetScreenManagerIPhone()
{
    return dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr());
}
} // namespace

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, int32_t fullScreenMode, int32_t refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreenMode, refreshRate);
    s_Screen.requestedWidth = width;
    s_Screen.requestedHeight = height;
    FitRequestedSize(FitOrientation());
}

int32_t ScreenManagerIPhone::GetWidth() const
{
    return s_Screen.renderingWidth;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return s_Screen.renderingHeight;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {int32_t(s_Screen.screenWidth), int32_t(s_Screen.screenHeight), HostMaxFramesPerSecond()};
}

ScreenResolution ScreenManagerIPhone::GetScreenResolution() const
{
    return {s_Screen.renderingWidth, s_Screen.renderingHeight, HostMaxFramesPerSecond()};
}

int32_t ScreenManagerIPhone::GetSleepTimeout() const
{
    const int disabled = HostIsIdleTimerDisabled();
    return (disabled < 0 ? s_Screen.idleTimerDisabled : disabled != 0) ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    s_Screen.idleTimerDisabled = timeout == -1;
    HostSetIdleTimerDisabled(timeout == -1);
}

ScreenRect ScreenManagerIPhone::GetSafeArea() const
{
    const ScreenRecord& s = s_Screen;
    if (s.screenWidth == 0 || s.screenHeight == 0)
        return ScreenRect();
    const float xScale = float(s.renderingWidth) / float(s.screenWidth);
    const float yScale = float(s.renderingHeight) / float(s.screenHeight);
    return {std::round(s.safeArea.x * xScale), std::round(s.safeArea.y * yScale), std::round(s.safeArea.width * xScale),
            std::round(s.safeArea.height * yScale)};
}

float ScreenManagerIPhone::GetDPI() const
{
    return HostScreenDpi();
}

void ScreenManagerIPhone::RequestOrientation(int32_t code)
{
    ScreenManager::RequestOrientation(code);
    ScreenRecord& s = s_Screen;
    if (code == kAutoRotation)
    {
        s.requestedOrientation = kAutoRotation;
        s.autoRotation = true;
        s.hasRequest = true;
    }
    else
    {
        if (code == 2 && HostSupportsUpsideDown() == 0)
        {
            PrintConsole("This device does not support UpsideDown orientation, so we use Portrait instead.\n");
            code = 1;
        }
        // A fixed orientation the device cannot show is dropped.
        if (code >= 1 && code <= 4 && (HostOrientationMask() & (1 << code)) != 0)
        {
            s.requestedOrientation = code;
            s.autoRotation = false;
            s.hasRequest = true;
        }
    }
    FitRequestedSize(FitOrientation());
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_Screen.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetAllowedOrientation(int32_t code, bool allowed)
{
    if (code >= 1 && code <= 4)
        SetIsOrientationEnabled(1u << (code - 1), allowed);
}

void ScreenManagerIPhone::SetIsOrientationEnabled(uint32_t bits, bool enabled)
{
    ScreenManager::SetIsOrientationEnabled(bits, enabled);
    s_Screen.allowedMask = GetAllowedOrientations();
    s_Screen.autoRotationChanged = true;
}

bool ScreenManagerIPhone::IsOrientationAllowed(int32_t code) const
{
    return code >= 1 && code <= 4 && (s_Screen.allowedMask & (1u << (code - 1))) != 0;
}

void FollowMainDisplaySurface(uint32_t width, uint32_t height)
{
    s_Screen.renderingWidth = int32_t(width);
    s_Screen.renderingHeight = int32_t(height);
    if (RenderManager* cameras = GetRenderManagerPtr())
        cameras->ResetAspectOfOnscreenCameras();
}

void ResetCamerasOfDisconnectedDisplay(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    for (Camera* camera : Camera::GetAllCameras())
        if ((color != nullptr && camera->GetTargetColorBuffer(0) == color) || (depth != nullptr && camera->GetTargetDepthBuffer() == depth))
            camera->SetTargetTexture(nullptr);
}

void InstallScreenManagerIPhone()
{
    SetScreenManagerFactory(&MakeScreenManagerIPhone);
    SetPlayerSurfaceSizeListener(&FollowMainDisplaySurface);
    CallbackArray<RenderSurfaceBase*, RenderSurfaceBase*>& disconnected = GetGlobalCallbacks().displayDisconnected;
    if (!disconnected.IsRegistered(&ResetCamerasOfDisconnectedDisplay))
        disconnected.RegisterCallback(&ResetCamerasOfDisconnectedDisplay);
}

void ResetScreenRecord()
{
    s_Screen = ScreenRecord();
}

bool IsScreenSleepAllowed()
{
    return !s_Screen.idleTimerDisabled;
}

void SetScreenSleepAllowed(bool allowed)
{
    s_Screen.idleTimerDisabled = !allowed;
}

int PlayerSetScreenSize(unsigned width, unsigned height, int orientation)
{
    ScreenRecord& s = s_Screen;
    s.screenWidth = width;
    s.screenHeight = height;
    s.currentOrientation = orientation;
    if (orientation == 0)
        return 0;
    // The orientation follows the shape the host reports.
    if (height < width && (orientation == 1 || orientation == 2))
        s.currentOrientation = orientation == 1 ? 3 : 4;
    else if (width < height && (orientation == 3 || orientation == 4))
        s.currentOrientation = orientation == 3 ? 2 : 1;
    FitRequestedSize(s.currentOrientation);
    s.renderingWidth = s.requestedWidth > 0 ? s.requestedWidth : int32_t(width);
    s.renderingHeight = s.requestedHeight > 0 ? s.requestedHeight : int32_t(height);
    return s.currentOrientation;
}

void PlayerSetSafeArea(float x, float y, float width, float height)
{
    s_Screen.safeArea = {x, y, width, height};
}

void PlayerRenderingSurfaceSize(int* width, int* height)
{
    *width = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : s_Screen.renderingWidth;
    *height = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : s_Screen.renderingHeight;
}

int PlayerRequestedOrientation()
{
    return s_Screen.hasRequest ? s_Screen.requestedOrientation : s_Screen.currentOrientation;
}

int PlayerIsOrientationEnabled(int code)
{
    const ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    return screen == nullptr || screen->IsOrientationAllowed(code) ? 1 : 0;
}

int PlayerHasOrientationRequest()
{
    return s_Screen.hasRequest ? 1 : 0;
}

int PlayerAutorotationEnabled()
{
    return s_Screen.autoRotation ? 1 : 0;
}

int PlayerAutorotationChanged()
{
    return s_Screen.autoRotationChanged ? 1 : 0;
}

void PlayerClearOrientationRequest()
{
    s_Screen.autoRotationChanged = false;
    s_Screen.hasRequest = false;
    s_Screen.requestedOrientation = 0;
}

void ApplyStartupOrientationSettings()
{
    ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    const PlayerSettings* settings = FindPlayerSettings();
    if (screen == nullptr || settings == nullptr)
        return;
    screen->SetOrientationsFromPlayerSettings();
    screen->RequestDefaultOrientation(settings->defaultScreenOrientation);
}

float TargetSurfaceScaleOf(int32_t scalingMode, float targetDensity, float fixedDPIFactor, float screenDpi, float nativeScale)
{
    if (scalingMode != 1 || !(targetDensity > 0.0f))
        return -1.0f;
    const float wanted = targetDensity * fixedDPIFactor;
    if (!(screenDpi > wanted))
        return -1.0f;
    return wanted / screenDpi * nativeScale;
}

float PlayerTargetSurfaceScale(float nativeScale)
{
    const PlayerSettings* settings = FindPlayerSettings();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (settings == nullptr || screen == nullptr)
        return -1.0f;
    const QualitySettings* quality = FindQualitySettings();
    const float factor = quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().resolutionScalingFixedDPIFactor : 1.0f;
    return TargetSurfaceScaleOf(settings->resolutionScalingMode, float(settings->targetPixelDensity), factor, screen->GetDPI(), nativeScale);
}

void PlayerOrientationChanged()
{
    if (GfxDevice* device = GetGfxDevice())
        device->InvalidateState();
}
