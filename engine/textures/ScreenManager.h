// The engine's view of the screen: size, safe area, DPI, orientation and the orientations it may
// turn to, full-screen mode, a requested resolution waiting for the next frame, the cursor's lock
// and visibility, and the sleep timeout. Each platform derives its own; the host installs a maker.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class LowerResBlitTexture;

struct ScreenResolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

struct ScreenRect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Reasons that suspend the cursor lock (bits of SetCursorLockSuspended).
enum CursorSuppression : uint32_t
{
    kCursorSuppressedByPause = 1,
    kCursorSuppressedByFocusLoss = 4,
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // -1 in any value leaves it as it is when applied.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullScreenMode, int32_t refreshRate);
    // Applies a pending request once; false when there was none.
    virtual bool Update();
    virtual bool CanChangeResolution() const { return true; }
    // True when the platform applied the size itself.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullScreenMode, int32_t refreshRate);
    virtual ScreenResolution GetCurrentResolution() const { return GetScreenResolution(); }
    virtual ScreenResolution GetScreenResolution() const;
    // The full-screen modes the display offers; a phone offers none, so the list is emptied.
    virtual void GetResolutions(dynamic_array<ScreenResolution>& resolutions) const { resolutions.clear(); }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool IsCursorLockSuspended() const { return false; }
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    bool GetMouseInside() const { return m_MouseInside; }
    virtual void SetMouseInside(bool inside);
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual ScreenRect GetSafeArea() const;
    // Screen areas the display does not show (notches); this screen has none.
    virtual void GetCutouts(dynamic_array<ScreenRect>& cutouts) const { cutouts.clear(); }
    // The requested values again, or the current ones where nothing is requested (vSync changes).
    void ReapplyResolution();
    virtual float GetDPI() const { return 0.0f; }
    bool IsFullScreen() const { return GetFullScreenMode() != 3; }
    virtual int32_t GetFullScreenMode() const { return m_FullScreenMode; }
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // Orientation bits: 1 portrait, 2 upside down, 4 landscape left, 8 landscape right.
    virtual void SetIsOrientationEnabled(uint32_t bits, bool enabled);
    virtual void ApplyCursorLock(int32_t) {}

    int32_t GetCursorLockMode() const { return m_CursorLockMode; }
    void SetCursorLockMode(int32_t mode);
    // resume clears the bits, otherwise they are set; the lock follows.
    void SetCursorLockSuspended(bool resume, uint32_t bits);
    int32_t GetAppliedCursorLock() const { return m_CursorLockApplied; }
    uint32_t GetCursorLockBlockers() const { return m_CursorLockBlockers; }
    bool GetCursorVisible() const { return m_CursorVisible; }
    void SetCursorVisible(bool visible) { m_CursorVisible = visible; }
    // Once a frame: whether the input manager's mouse lies on the screen.
    void UpdateMouseInside();
    ScreenRect GetDisplayRect(int display) const;
    uint32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool HasPendingResolution() const;
    void SetOrientationsFromPlayerSettings();
    // "defaultScreenOrientation" 0-3 asks for 1, 2, 4, 3; 4 for automatic rotation (5).
    void RequestDefaultOrientation(int32_t setting);
    // Made on first request (the host asks at graphics start); lives as long as the manager.
    LowerResBlitTexture* GetLowerResBlitTexture();

protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullScreenMode = -1;
    int32_t m_RequestedRefreshRate = -1;

private:
    void UpdateCursorLock();

    int32_t m_CursorLockMode = 0;
    int32_t m_CursorLockApplied = 0;
    uint32_t m_CursorLockBlockers = 0;
    bool m_CursorVisible = true;
    bool m_MouseInside = false;
    int32_t m_FullScreenMode = -1;
    uint32_t m_AllowedOrientations = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};

// The host's display record of a display other than the main one: its rendering size, false when
// the host has no such display. The host installs it; without it those displays have no rectangle.
using DisplayRenderingSizeQuery = bool (*)(int32_t display, int32_t* width, int32_t* height);
void SetDisplayRenderingSizeQuery(DisplayRenderingSizeQuery query);

// Null outside the engine's life.
ScreenManager* GetScreenManagerPtr();
// Makes the platform's screen manager through the maker the host installed (nothing without one).
void CreateScreenManager();
void SetScreenManagerFactory(ScreenManager* (*create)());
void DestroyScreenManager();
// The player's calls (loop, pause, focus, quit, quality) routed to the global manager.
void InstallPlayerScreenHooks();
