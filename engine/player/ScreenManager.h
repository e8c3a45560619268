// The screen as scripts and the player see it: cursor lock and visibility, the reasons the cursor
// is suppressed (pause, lost focus), whether the mouse is in the window, and a resolution change
// that waits for the end of the frame. Made at engine start, destroyed at engine clean-up.
#pragma once
#include <cstdint>

enum CursorSuppression : uint32_t
{
    kCursorSuppressedByPause = 1,
    kCursorSuppressedByFocusLoss = 4,
};

class ScreenManager
{
public:
    virtual ~ScreenManager() = default;

    int32_t GetCursorLockMode() const { return m_CursorLockMode; }
    void SetCursorLockMode(int32_t mode) { m_CursorLockMode = mode; }
    int32_t GetCursorVisibilityState() const { return m_CursorVisibilityState; }
    void SetCursorVisibilityState(int32_t state) { m_CursorVisibilityState = state; }
    uint32_t GetCursorSuppression() const { return m_CursorSuppression; }
    void SetCursorSuppressed(uint32_t reason, bool suppressed);

    // Asks the host.
    void UpdateMouseInWindow();
    bool IsMouseInWindow() const { return m_MouseInWindow; }

    virtual void RequestResolution(int32_t width, int32_t height, bool fullScreen);
    // The requested resolution becomes the current one.
    void ApplyPendingResolution();
    virtual int32_t GetWidth() const { return m_Width; }
    virtual int32_t GetHeight() const { return m_Height; }
    bool IsFullScreen() const { return m_FullScreen; }

private:
    int32_t m_CursorLockMode = 0;
    int32_t m_CursorVisibilityState = 0;
    uint32_t m_CursorSuppression = 0;
    bool m_MouseInWindow = false;
    bool m_ResolutionPending = false;
    int32_t m_PendingWidth = 0;
    int32_t m_PendingHeight = 0;
    bool m_PendingFullScreen = true;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_FullScreen = true;
};

// Null outside the engine's life.
ScreenManager* GetScreenManagerPtr();
// Makes the host's screen manager when the host installed a maker (allocated with REDER_NEW in
// kMemManager), else the plain one.
void CreateScreenManager();
void SetScreenManagerFactory(ScreenManager* (*create)());
void DestroyScreenManager();
