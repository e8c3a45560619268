#include "platform/ios/display/DisplayManager.h"
#include <cmath>
#include <cstdio>
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/player/PlayerDisplays.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayRecords.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/HostWindow.h"

namespace
{
DisplayManager* s_DisplayManager = nullptr;

void DisplayManagerAssert(const char* text)
{
    std::fprintf(stderr, "Assertion failed: %s\n", text);
}

DisplaySurfaceApi* SurfaceApiOfManager()
{
    return s_DisplayManager != nullptr ? s_DisplayManager->GetSurfaceApi() : nullptr;
}

// An external screen's window: Linux has no second screen to show it on, so it keeps only whether
// it shows (on the screen while shown).
class ExternalScreenWindow final : public HostWindow
{
public:
    explicit ExternalScreenWindow(UIScreen* screen) : m_Screen(screen) {}
    void SetShown(bool shown) override { m_ShownOn = shown ? m_Screen : nullptr; }
    void FitView(double, double) override {}

private:
    UIScreen* m_Screen;
    UIScreen* m_ShownOn = nullptr;
};
} // namespace

DisplayConnection::DisplayConnection(UIScreen* screen) : m_Screen(screen)
{
    m_ScreenWidth = float(screen->widthPixels);
    m_ScreenHeight = float(screen->heightPixels);
}

void DisplayConnection::CreateWithWindowAndView(HostWindow* window, const HostView* view)
{
    m_Window = window;
    m_View = view;
    TakeScreenSize();
}

void DisplayConnection::createView(bool showRightAway)
{
    if (s_DisplayManager != nullptr && &s_DisplayManager->MainDisplay() == this)
    {
        DisplayManagerAssert("DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_View != nullptr)
        return;
    // An external screen's scale is 1: its points are its pixels.
    m_OwnProfile = std::make_unique<DeviceProfile>(DeviceProfile{"", "", double(m_Screen->widthPixels), double(m_Screen->heightPixels), 1.0, {}, "", "", 60});
    m_OwnView = std::make_unique<HostView>(*m_OwnProfile);
    m_OwnWindow = std::make_unique<ExternalScreenWindow>(m_Screen);
    CreateWithWindowAndView(m_OwnWindow.get(), m_OwnView.get());
    if (showRightAway)
        ShouldShowWindow(true);
}

void DisplayConnection::ShouldShowWindow(bool shown)
{
    if (m_Window != nullptr)
        m_Window->SetShown(shown);
}

void DisplayConnection::TakeScreenSize()
{
    if (m_View == nullptr)
    {
        m_ScreenWidth = float(m_Screen->widthPixels);
        m_ScreenHeight = float(m_Screen->heightPixels);
        return;
    }
    m_ScreenWidth = std::round(float(m_View->GetWidth())) * float(m_View->GetScale());
    m_ScreenHeight = std::round(float(m_View->GetHeight())) * float(m_View->GetScale());
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr)
        if (DisplaySurfaceApi* surfaceApi = SurfaceApiOfManager())
            surfaceApi->DestroyRecord(m_Surface);
}

void DisplayConnection::InitRendering()
{
    DisplaySurfaceApi* surfaceApi = SurfaceApiOfManager();
    if (m_Surface != nullptr || surfaceApi == nullptr)
        return;
    m_Surface = surfaceApi->CreateRecord();
    m_Surface->api = s_DisplayManager->GetApi();
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    if (m_Surface == nullptr)
        return;
    DisplaySurfaceApi& surfaceApi = *s_DisplayManager->GetSurfaceApi();
    RederDisplaySurfaceBase& surface = *m_Surface;
    const bool msaaSupported = s_DisplayManager->IsMsaaSupported();
    TakeScreenSize();

    const bool systemSizeChanged = uint32_t(m_ScreenWidth) != surface.screenWidth || uint32_t(m_ScreenHeight) != surface.screenHeight;
    const bool samplesChanged = msaaSupported && surface.sampleCount != params.msaaSampleCount;
    bool renderSizeChanged = true;
    if (params.renderW <= 0 || uint32_t(params.renderW) == surface.renderWidth)
        renderSizeChanged = (params.renderH > 0 && uint32_t(params.renderH) != surface.renderHeight) ||
                            (params.renderW <= 0 && surface.screenWidth != surface.renderWidth) ||
                            (params.renderH <= 0 && surface.renderHeight != surface.screenHeight);
    const bool cacheChanged = surface.useTextureCache != params.useCVTextureCache;
    const bool depthChanged = surface.depthWithoutMemory != params.metalMemorylessDepth || surface.noDepth != params.disableDepthAndStencil;

    surface.noDepth = params.disableDepthAndStencil;
    surface.screenWidth = uint32_t(m_ScreenWidth);
    surface.screenHeight = uint32_t(m_ScreenHeight);
    surface.renderWidth = params.renderW > 0 ? uint32_t(params.renderW) : surface.screenWidth;
    surface.renderHeight = params.renderH > 0 ? uint32_t(params.renderH) : surface.screenHeight;
    surface.sampleCount = msaaSupported ? params.msaaSampleCount : 0;
    surface.srgbBuffers = params.srgb;
    surface.wideGamut = params.wideColor;
    surface.useTextureCache = params.useCVTextureCache;
    surface.depthWithoutMemory = params.metalMemorylessDepth;
    if (surface.api == apiMetal)
        surface.framebufferOnly = params.metalFramebufferOnly;

    // A turned view turns the window it shows in.
    if (systemSizeChanged && m_Window != nullptr && m_View != nullptr)
        m_Window->FitView(m_View->GetWidth(), m_View->GetHeight());
    bool rebuilt = false;
    if (systemSizeChanged || !surfaceApi.HasPresentableBuffer(surface))
    {
        surfaceApi.CreateSystemBuffer(surface);
        rebuilt = true;
    }
    if (renderSizeChanged || systemSizeChanged || cacheChanged || (msaaSupported && samplesChanged))
    {
        surfaceApi.CreateTargetBuffers(surface);
        rebuilt = true;
    }
    if (depthChanged || renderSizeChanged || systemSizeChanged || samplesChanged)
    {
        surfaceApi.CreateDepthBuffer(surface);
        rebuilt = true;
    }
    if (rebuilt)
        surfaceApi.CreateEngineSurfaces(surface);
    PlayerDisplayUpdated(m_Screen);
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    DisplaySurfaceApi& surfaceApi = *s_DisplayManager->GetSurfaceApi();
    surfaceApi.PreparePresent(*m_Surface);
    surfaceApi.Present(*m_Surface);
    if (!m_NeedRecreateSurface)
        return;
    RenderingSurfaceParams params;
    params.msaaSampleCount = m_Surface->sampleCount;
    params.renderW = int32_t(m_RequestedWidth);
    params.renderH = int32_t(m_RequestedHeight);
    params.srgb = m_Surface->srgbBuffers;
    params.wideColor = m_Surface->wideGamut;
    params.disableDepthAndStencil = m_Surface->noDepth;
    params.useCVTextureCache = m_Surface->textureCache != nullptr;
    RecreateSurface(params);
    // The engine renders the main display at its new size from the next frame on.
    if (this == &s_DisplayManager->MainDisplay())
        PlayerSurfaceRecreated(m_Surface->engineColorSurface, m_Surface->engineDepthSurface);
    m_NeedRecreateSurface = false;
    m_RequestedWidth = float(m_Surface->renderWidth);
    m_RequestedHeight = float(m_Surface->renderHeight);
}

void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::PrepareForEngine()
{
    if (m_View == nullptr && s_DisplayManager != nullptr && &s_DisplayManager->MainDisplay() != this)
        createView(true);
    if (m_Surface != nullptr && SurfaceApiOfManager()->HasPresentableBuffer(*m_Surface))
        return;
    RenderingSurfaceParams params;
    params.msaaSampleCount = PlayerMSAASampleCount(1);
    params.srgb = PlayerIsLinearColorSpace();
    params.metalFramebufferOnly = PlayerMetalFramebufferOnly();
    params.metalMemorylessDepth = PlayerMemorylessDepth();
    params.disableDepthAndStencil = PlayerDisableDepthAndStencil();
    RecreateSurface(params);
    // The engine asks only once its graphics device runs: screenshots may read the frame now.
    m_Surface->allowCapture = 1;
    // Building another display's buffers left its context current.
    const int32_t api = s_DisplayManager->GetApi();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        return;
    DisplaySurfaceApi& surfaceApi = *s_DisplayManager->GetSurfaceApi();
    if (RederDisplaySurfaceBase* main = s_DisplayManager->MainDisplay().GetSurface())
    {
        surfaceApi.MakeContextCurrent(*main);
        surfaceApi.StartFrame(*main);
    }
}

DisplayManager& DisplayManager::Initialize(UIScreen* mainScreen, int32_t api, DisplaySurfaceApi* surfaceApi)
{
    if (s_DisplayManager != nullptr)
    {
        DisplayManagerAssert("[DisplayManager Initialize] called after creating handler");
        return *s_DisplayManager;
    }
    s_DisplayManager = new DisplayManager(mainScreen, api, surfaceApi);
    // The engine's display records ask this manager for the rendering sizes.
    SetDisplayRenderingResolutionQuery(&RederDisplayManager_DisplayRenderingResolution);
    return *s_DisplayManager;
}

DisplayManager* DisplayManager::Instance()
{
    return s_DisplayManager;
}

void DisplayManager::Shutdown()
{
    if (s_DisplayManager == nullptr)
        return;
    // Connections release their surfaces through the manager while it is still reachable.
    s_DisplayManager->m_Displays.clear();
    delete s_DisplayManager;
    s_DisplayManager = nullptr;
    // The records would name screens nobody answers for any more.
    UpdateDisplayList(nullptr, 0);
}

DisplayManager::DisplayManager(UIScreen* mainScreen, int32_t api, DisplaySurfaceApi* surfaceApi) : m_Api(api), m_SurfaceApi(surfaceApi)
{
    NotificationCenter& center = GetDefaultNotificationCenter();
    center.AddObserver(UIScreenDidConnectNotification, &OnScreenDidConnect, this);
    center.AddObserver(UIScreenDidDisconnectNotification, &OnScreenDidDisconnect, this);
    RegisterScreen(mainScreen);
    m_Main = m_Displays.front().second.get();
    for (UIScreen* screen : UIScreen::screens())
        RegisterScreen(screen);
}

DisplayManager::~DisplayManager()
{
    GetDefaultNotificationCenter().RemoveObserver(&OnScreenDidConnect, this);
    GetDefaultNotificationCenter().RemoveObserver(&OnScreenDidDisconnect, this);
}

void DisplayManager::OnScreenDidConnect(void* manager, const Notification& notification)
{
    static_cast<DisplayManager*>(manager)->ScreenDidConnect(static_cast<UIScreen*>(const_cast<void*>(notification.object)));
}

void DisplayManager::OnScreenDidDisconnect(void* manager, const Notification& notification)
{
    static_cast<DisplayManager*>(manager)->ScreenDidDisconnect(static_cast<UIScreen*>(const_cast<void*>(notification.object)));
}

void DisplayManager::RegisterScreen(UIScreen* screen)
{
    if (Display(screen) == nullptr)
        m_Displays.emplace_back(screen, std::make_unique<DisplayConnection>(screen));
}

DisplayConnection* DisplayManager::Display(UIScreen* screen)
{
    for (auto& [key, connection] : m_Displays)
        if (key == screen)
            return connection.get();
    return nullptr;
}

void DisplayManager::updateDisplayListCacheInReder()
{
    // The main screen first: the order of the map already starts with it.
    std::vector<void*> screens;
    for (auto& entry : m_Displays)
        screens.push_back(entry.first);
    PlayerUpdateDisplayList(screens.data(), int32_t(screens.size()));
    // The records follow the engine's slots, freed ones included, and ask the sizes anew.
    std::vector<void*> slots;
    for (int32_t i = 0; i < GetPlayerDisplayCount(); ++i)
        slots.push_back(GetPlayerDisplay(i));
    UpdateDisplayList(slots.data(), int32_t(slots.size()));
}

void DisplayManager::StartFrameRendering()
{
    for (auto& entry : m_Displays)
        if (entry.second->GetSurface() != nullptr)
            m_SurfaceApi->StartFrame(*entry.second->GetSurface());
}

void DisplayManager::EndFrameRendering()
{
    for (auto& entry : m_Displays)
        if (entry.second->GetSurface() != nullptr)
            m_SurfaceApi->EndFrame(*entry.second->GetSurface());
}

void DisplayManager::Present()
{
    for (auto& entry : m_Displays)
        if (entry.second->GetSurface() != nullptr)
            entry.second->Present();
}

void DisplayManager::ReleaseDisplays()
{
    for (auto& entry : m_Displays)
        if (entry.second->GetSurface() != nullptr)
            m_SurfaceApi->ReleaseEngineSurfaces(*entry.second->GetSurface());
}

void DisplayManager::ScreenDidConnect(UIScreen* screen)
{
    RegisterScreen(screen);
    updateDisplayListCacheInReder();
}

void DisplayManager::ScreenDidDisconnect(UIScreen* screen)
{
    for (auto it = m_Displays.begin(); it != m_Displays.end(); ++it)
    {
        if (it->first != screen || it->second.get() == m_Main)
            continue;
        if (RederDisplaySurfaceBase* surface = it->second->GetSurface())
            PlayerDisplayDisconnected(surface->engineColorSurface, surface->engineDepthSurface);
        m_Displays.erase(it);
        break;
    }
    updateDisplayListCacheInReder();
}

int HostDisplayCount()
{
    return s_DisplayManager != nullptr ? s_DisplayManager->GetDisplayCount() : 0;
}

namespace
{
DisplayConnection* PreparedDisplay(void* screen)
{
    if (screen == nullptr || s_DisplayManager == nullptr)
        return nullptr;
    DisplayConnection* display = s_DisplayManager->Display(static_cast<UIScreen*>(screen));
    if (display != nullptr)
        display->PrepareForEngine();
    return display;
}
} // namespace

void RederDisplayManager_DisplaySystemResolution(void* screen, int* width, int* height)
{
    DisplayConnection* display = PreparedDisplay(screen);
    if (display == nullptr || display->GetSurface() == nullptr)
        return;
    *width = int(display->GetSurface()->screenWidth);
    *height = int(display->GetSurface()->screenHeight);
}

void RederDisplayManager_DisplayRenderingResolution(void* screen, int* width, int* height)
{
    DisplayConnection* display = PreparedDisplay(screen);
    if (display == nullptr || display->GetSurface() == nullptr)
        return;
    *width = int(display->GetSurface()->renderWidth);
    *height = int(display->GetSurface()->renderHeight);
}

void HostStartFrameRendering()
{
    if (s_DisplayManager != nullptr)
        s_DisplayManager->StartFrameRendering();
}

void HostEndFrameRendering()
{
    if (s_DisplayManager != nullptr)
        s_DisplayManager->EndFrameRendering();
}

void HostReleaseDisplays()
{
    if (s_DisplayManager != nullptr)
        s_DisplayManager->ReleaseDisplays();
}

int HostNoExternalDisplayOverride()
{
    return 0;
}

RenderSurfaceBase* HostMainDisplayColorSurface()
{
    RederDisplaySurfaceBase* surface = s_DisplayManager != nullptr ? s_DisplayManager->MainDisplay().GetSurface() : nullptr;
    return surface != nullptr ? surface->engineColorSurface : nullptr;
}

RenderSurfaceBase* HostMainDisplayDepthSurface()
{
    RederDisplaySurfaceBase* surface = s_DisplayManager != nullptr ? s_DisplayManager->MainDisplay().GetSurface() : nullptr;
    return surface != nullptr ? surface->engineDepthSurface : nullptr;
}

void HostSetMainDisplayRenderTarget()
{
    PlayerSetRenderTarget(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
}
