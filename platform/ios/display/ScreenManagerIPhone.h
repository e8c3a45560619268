// The phone's screen manager and the screen record behind it: the sizes the host reports and the
// engine renders at, the safe area, the content orientation and the orientation requests that
// scripts make and the host carries out at its next frame (checkOrientationRequest).
//
// Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape left (device top to the
// left... as the engine names it), 4 landscape right, 5 auto-rotation (requests only).
#pragma once
#include <cstdint>
#include "engine/textures/ScreenManager.h"

struct RenderSurfaceBase;

class ScreenManagerIPhone final : public ScreenManager
{
public:
    // Stores the request and fits it to the pending or current orientation.
    void RequestResolution(int32_t width, int32_t height, int32_t fullScreenMode, int32_t refreshRate) override;
    // The host applies the size itself.
    bool SetResolutionImmediate(int32_t, int32_t, int32_t, int32_t) override { return true; }
    // The rendering size (Screen.width, Screen.height).
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    ScreenResolution GetCurrentResolution() const override;
    ScreenResolution GetScreenResolution() const override;
    // 15 while the idle timer is on, -1 (never sleep) while it is off.
    int32_t GetSleepTimeout() const override;
    // -1 turns the idle timer off, anything else on.
    void SetSleepTimeout(int32_t timeout) override;
    // In rendering pixels, y from the bottom edge.
    ScreenRect GetSafeArea() const override;
    float GetDPI() const override;
    // Screen.orientation set by a script.
    void RequestOrientation(int32_t code) override;
    int32_t GetScreenOrientation() const override;
    // Refused on this platform.
    void SetScreenOrientation(int32_t code) override;
    // Also marks the orientation settings as changed for the host.
    void SetIsOrientationEnabled(uint32_t bits, bool enabled) override;
    // Orientation codes 1-4 that auto-rotation may turn to.
    void SetAllowedOrientation(int32_t code, bool allowed);
    bool IsOrientationAllowed(int32_t code) const;
};

// Installs the phone screen manager as the one the engine makes, and has the screen record and
// the cameras follow the main display's surfaces and displays going away.
void InstallScreenManagerIPhone();
// The main display's new rendering size: Screen.width and height, and automatic camera aspects.
void FollowMainDisplaySurface(uint32_t width, uint32_t height);
// Cameras that render into a display that went away render to the back buffer again.
void ResetCamerasOfDisconnectedDisplay(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The whole record back to its start (tests; a new process starts there).
void ResetScreenRecord();

// The idle timer of the application (screen sleep).
bool IsScreenSleepAllowed();
void SetScreenSleepAllowed(bool allowed);

// Host to engine.
int PlayerSetScreenSize(unsigned width, unsigned height, int orientation);
void PlayerSetSafeArea(float x, float y, float width, float height);
void PlayerRenderingSurfaceSize(int* width, int* height);
int PlayerRequestedOrientation();
int PlayerIsOrientationEnabled(int code);
int PlayerHasOrientationRequest();
int PlayerAutorotationEnabled();
int PlayerAutorotationChanged();
void PlayerClearOrientationRequest();
// The interface turned: the graphics device drops the state it cached for the old drawable.
void PlayerOrientationChanged();
// The scale a screen of nativeScale pixels per point is drawn at to meet the player's target pixel
// density ("resolutionScalingMode" 1, fixed DPI, with "targetPixelDensity" above 0), or -1 when the
// screen's own scale stands: another mode, no target, or a screen no denser than the target.
float PlayerTargetSurfaceScale(float nativeScale);
float TargetSurfaceScaleOf(int32_t scalingMode, float targetDensity, float fixedDPIFactor, float screenDpi, float nativeScale);
// The start-up settings: the auto-rotation orientations, then the default orientation request
// ("defaultScreenOrientation" 0-4 asks for 1, 2, 4, 3 or auto-rotation).
void ApplyStartupOrientationSettings();
