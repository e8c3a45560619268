#include "engine/player/ScreenManager.h"
#include "engine/core/memory/Memory.h"
#include "engine/player/PlayerStartup.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
ScreenManager* (*s_Factory)() = nullptr;
}

void ScreenManager::SetCursorSuppressed(uint32_t reason, bool suppressed)
{
    if (suppressed)
        m_CursorSuppression |= reason;
    else
        m_CursorSuppression &= ~reason;
}

void ScreenManager::UpdateMouseInWindow()
{
    bool (*query)() = GetPlayerHostHooks().isMouseInWindow;
    m_MouseInWindow = query != nullptr && query();
}

void ScreenManager::RequestResolution(int32_t width, int32_t height, bool fullScreen)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullScreen = fullScreen;
    m_ResolutionPending = true;
}

void ScreenManager::ApplyPendingResolution()
{
    if (!m_ResolutionPending)
        return;
    m_Width = m_PendingWidth;
    m_Height = m_PendingHeight;
    m_FullScreen = m_PendingFullScreen;
    m_ResolutionPending = false;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

void CreateScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = s_Factory != nullptr ? s_Factory() : REDER_NEW(ScreenManager, kMemManager);
}

void SetScreenManagerFactory(ScreenManager* (*create)())
{
    s_Factory = create;
}

void DestroyScreenManager()
{
    REDER_DELETE(s_ScreenManager, kMemManager);
    s_ScreenManager = nullptr;
}
