#include "engine/textures/ScreenManager.h"
#include "engine/core/memory/Memory.h"
#include "engine/input/InputManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerScreenHooks.h"
#include "engine/player/PlayerSettings.h"
#include "engine/textures/RenderTexture.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
ScreenManager* (*gScreenManagerFactory)() = nullptr;
} // namespace

// The blit texture is a hidden engine object: it goes with the other objects at shut-down.
ScreenManager::~ScreenManager() = default;

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullScreenMode, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreenMode = fullScreenMode;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::HasPendingResolution() const
{
    return m_RequestedWidth != -1 || m_RequestedHeight != -1 || m_RequestedFullScreenMode != -1 || m_RequestedRefreshRate != -1;
}

bool ScreenManager::Update()
{
    if (!CanChangeResolution() || !HasPendingResolution())
        return false;
    SetResolutionImmediate(m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth(), m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight(),
                           m_RequestedFullScreenMode != -1 ? m_RequestedFullScreenMode : GetFullScreenMode(),
                           m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : 0);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreenMode = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

ScreenResolution ScreenManager::GetScreenResolution() const
{
    return ScreenResolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetMouseInside(bool inside)
{
    m_MouseInside = inside;
    const bool visible = m_CursorVisible;
    SetShowCursor(GetShowCursor() && m_CursorLockMode != 1);
    m_CursorVisible = visible;
}

ScreenRect ScreenManager::GetSafeArea() const
{
    return ScreenRect{0, 0, float(GetWidth()), float(GetHeight())};
}

void ScreenManager::ReapplyResolution()
{
    RequestResolution(m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth(), m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight(),
                      m_RequestedFullScreenMode != -1 ? m_RequestedFullScreenMode : GetFullScreenMode(),
                      m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : 0);
}

void ScreenManager::SetIsOrientationEnabled(uint32_t bits, bool enabled)
{
    m_AllowedOrientations = enabled ? (m_AllowedOrientations | bits) : (m_AllowedOrientations & ~bits);
}

void ScreenManager::SetCursorLockMode(int32_t mode)
{
    m_CursorLockMode = mode;
    UpdateCursorLock();
}

void ScreenManager::SetCursorLockSuspended(bool resume, uint32_t bits)
{
    m_CursorLockBlockers = resume ? (m_CursorLockBlockers & ~bits) : (m_CursorLockBlockers | bits);
    UpdateCursorLock();
}

void ScreenManager::UpdateCursorLock()
{
    if (IsCursorLockSuspended() && m_CursorLockBlockers == 0 && m_CursorLockMode != 0)
        return;
    const int32_t mode = m_CursorLockBlockers != 0 ? 0 : m_CursorLockMode;
    if (mode == m_CursorLockApplied)
        return;
    m_CursorLockApplied = mode;
    ApplyCursorLock(mode);
}

void ScreenManager::UpdateMouseInside()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    const Vector2f position = input->GetMousePosition();
    SetMouseInside(position.x >= 0.0f && position.y >= 0.0f && position.x < float(GetWidth()) && position.y < float(GetHeight()));
}

namespace
{
DisplayRenderingSizeQuery gDisplayRenderingSizeQuery = nullptr;
}

void SetDisplayRenderingSizeQuery(DisplayRenderingSizeQuery query)
{
    gDisplayRenderingSizeQuery = query;
}

ScreenRect ScreenManager::GetDisplayRect(int display) const
{
    if (display == 0)
        return ScreenRect{0, 0, float(GetWidth()), float(GetHeight())};
    int32_t width = 0, height = 0;
    if (gDisplayRenderingSizeQuery == nullptr || !gDisplayRenderingSizeQuery(display, &width, &height))
        return ScreenRect();
    return ScreenRect{0, 0, float(width), float(height)};
}

void ScreenManager::SetOrientationsFromPlayerSettings()
{
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings == nullptr)
        return;
    SetIsOrientationEnabled(1, settings->allowedAutorotateToPortrait);
    SetIsOrientationEnabled(2, settings->allowedAutorotateToPortraitUpsideDown);
    SetIsOrientationEnabled(8, settings->allowedAutorotateToLandscapeRight);
    SetIsOrientationEnabled(4, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int32_t setting)
{
    constexpr int32_t kRequestBySetting[5] = {1, 2, 4, 3, 5};
    if (setting >= 0 && setting <= 4)
        RequestOrientation(kRequestBySetting[setting]);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    if (m_LowerResBlitTexture == nullptr)
    {
        m_LowerResBlitTexture = NewObject<LowerResBlitTexture>(kMemTexture);
        if (m_LowerResBlitTexture == nullptr)
            return nullptr;
        m_LowerResBlitTexture->ResetToDefaults();
        m_LowerResBlitTexture->AwakeAfterLoad(AwakeMode(0));
        m_LowerResBlitTexture->SetHideFlags(61);
    }
    return m_LowerResBlitTexture;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

void CreateScreenManager()
{
    if (gScreenManager == nullptr && gScreenManagerFactory != nullptr)
        gScreenManager = gScreenManagerFactory();
}

void SetScreenManagerFactory(ScreenManager* (*create)())
{
    gScreenManagerFactory = create;
}

void DestroyScreenManager()
{
    REDER_DELETE(gScreenManager, kMemManager);
    gScreenManager = nullptr;
}

void InstallPlayerScreenHooks()
{
    PlayerScreenHooks& hooks = GetPlayerScreenHooks();
    hooks.createScreenManager = &CreateScreenManager;
    hooks.destroyScreenManager = &DestroyScreenManager;
    hooks.updateMouseInside = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->UpdateMouseInside();
    };
    hooks.applyPendingResolution = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->Update();
    };
    hooks.reapplyResolution = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->ReapplyResolution();
    };
    hooks.setCursorLockMode = [](int32_t mode) {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetCursorLockMode(mode);
    };
    hooks.setCursorLockSuspended = [](bool resume, uint32_t bits) {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetCursorLockSuspended(resume, bits);
    };
    hooks.setCursorVisible = [](bool visible) {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetCursorVisible(visible);
    };
}
