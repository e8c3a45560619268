#include "platform/linux/player/HostDisplays.h"
#include <cmath>
#include <vector>
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/PlayerSurfacesMetal.h"
#include "engine/render/culling/RenderManager.h"
#include "platform/ios/app/GLESContext.h"
#include "platform/ios/app/RederAppController.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplaySurfaceMetal.h"
#include "platform/linux/player/FrameDump.h"
#include "platform/linux/player/StartupSteps.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/MainDisplayRendering.h"
#if REDER_HAS_GLES
#include "engine/gfx/gles/DeferredPresentGLES.h"
#include "platform/ios/display/DisplaySurfaceGLES.h"
#endif

namespace
{
void MainScreenOfView(const HostView& view, UIScreen& screen)
{
    screen.widthPixels = uint32_t(std::lround(view.GetWidth() * view.GetScale()));
    screen.heightPixels = uint32_t(std::lround(view.GetHeight() * view.GetScale()));
}

// HostInitMainDisplayRendering: the main display's initRendering.
void InitMainDisplayRendering()
{
    DisplayManager* manager = DisplayManager::Instance();
    if (manager == nullptr)
        return;
    manager->MainDisplay().InitRendering();
    if (manager->MainDisplay().GetSurface() != nullptr)
        MarkStartupStep("main display's surface record");
}

void ResetCameraAspects()
{
    if (RenderManager* cameras = GetRenderManagerPtr())
        cameras->ResetAspectOfOnscreenCameras();
}
} // namespace

HostDisplays::HostDisplays(HostView& view, RederAppController& controller, std::string dumpFolder, std::vector<uint32_t> dumpOnly, FrameViewer viewer,
                           std::vector<std::pair<uint32_t, uint32_t>> dumpHeldOnly, FrameViewerSize viewerSize)
    : m_View(view), m_Controller(controller), m_DumpFolder(std::move(dumpFolder)), m_DumpOnly(std::move(dumpOnly)), m_Viewer(std::move(viewer)),
      m_ViewerSize(std::move(viewerSize)),
      m_MainScreen(new UIScreen()), m_DumpHeldOnly(std::move(dumpHeldOnly))
{
    MainScreenOfView(m_View, *m_MainScreen);
    UIScreenConnect(m_MainScreen.get());
    m_Controller.SetMainDisplayLauncher([this](int32_t api) { Launch(api); });
}

HostDisplays::~HostDisplays()
{
    m_Controller.SetMainDisplayLauncher(nullptr);
    Release();
    UIScreenDisconnect(m_MainScreen.get());
}

void HostDisplays::Launch(int32_t api)
{
    if (!m_DumpFolder.empty())
        m_FrameDump.reset(new FrameDump(m_DumpFolder, m_DumpOnly, m_DumpHeldOnly));
#if REDER_HAS_GLES
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
    {
        auto* gles = new DisplaySurfaceApiGLES();
        if (m_FrameDump || m_Viewer)
            gles->SetFrameSink([this](const uint8_t* rgba, uint32_t width, uint32_t height) { TakeFrame(rgba, width, height); },
                               [this] { return WantsFramePixels(); });
        // The viewer's frames wait for the next frame's drawing; the dump's are read at once.
        if (m_Viewer)
            gles->SetLateFrames([this] { return !DumpWantsFrame(); });
        // A frame the dump writes is read whole; the viewer alone gets the pixels it shows.
        if (m_Viewer && m_ViewerSize && api == apiOpenGLES3)
        {
            gles->SetShownSize([this](uint32_t& width, uint32_t& height) {
                if (DumpWantsFrame())
                    return false;
                m_ViewerSize(width, height, width, height);
                return true;
            });
            if (m_ViewerMemory && m_ViewerRead)
                gles->SetLateFrameMemory(m_ViewerMemory, m_ViewerRead);
        }
        m_SurfaceApi.reset(gles);
    }
#endif
    if (api == apiMetal)
    {
        auto* metal = new DisplaySurfaceApiMetal();
        if (m_FrameDump || m_Viewer)
            metal->SetFrameSink([this](const uint8_t* rgba, uint32_t width, uint32_t height) { TakeFrame(rgba, width, height); });
        m_SurfaceApi.reset(metal);
    }
    if (!m_SurfaceApi)
        return;
    MainScreenOfView(m_View, *m_MainScreen);
    DisplayManager& manager = DisplayManager::Initialize(m_MainScreen.get(), api, m_SurfaceApi.get());
    manager.MainDisplay().CreateWithWindowAndView(m_Window, &m_View);
    // The graphics device's start has the main display make its record.
    HostMainDisplayHooks hooks;
    hooks.initRendering = &InitMainDisplayRendering;
    hooks.resetCameraAspects = &ResetCameraAspects;
    SetHostMainDisplayHooks(hooks);
}

void HostDisplays::StartGraphics(int32_t api)
{
    if (!m_SurfaceApi)
        return;
    DisplayManager& manager = *DisplayManager::Instance();
#if REDER_HAS_GLES
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        static_cast<DisplaySurfaceApiGLES&>(*m_SurfaceApi).SetPackedDepthStencil(SurfaceCapabilitiesForApi(api).packedDepthStencilSupported);
#endif
    if (api == apiMetal)
    {
        RegisterPlayerSurfacesMetal();
        // The device ends and starts the displays' frames around its own.
        ConnectMetalDisplayFrames(true);
    }
    MainScreenOfView(m_View, *m_MainScreen);
    manager.SetMsaaSupported(SurfaceCapabilitiesForApi(api).msaaSupported);
    manager.MainDisplay().ShouldShowWindow(true);
    manager.updateDisplayListCacheInReder();
    manager.MainDisplay().PrepareForEngine();
    PlayerSurfaceRecreated(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
    m_Controller.AttachRenderDelegate(manager.MainDisplay().GetSurface());
    m_Controller.SetMainDisplayPresenter([this] { Present(); });
    m_Controller.SetMainDisplayFollower([this] { FollowScreenSize(); });
}

void HostDisplays::Present()
{
    if (DisplayManager* manager = DisplayManager::Instance())
        manager->Present();
    if (FollowScreenSize())
        RecreateMainDisplaySurface(MainDisplaySurfaceParams());
}

// A turned interface turns the screen's buffers with it: at once when the controller recreates
// its surface, else from the frame after the present that noticed.
bool HostDisplays::FollowScreenSize()
{
    UIScreen turned;
    MainScreenOfView(m_View, turned);
    if (turned.widthPixels == m_MainScreen->widthPixels && turned.heightPixels == m_MainScreen->heightPixels)
        return false;
    *m_MainScreen = turned;
    return true;
}

void HostDisplays::HoldFrames(bool held)
{
#if REDER_HAS_GLES
    // A late frame of the game's is not one of the held ones, nor the other way round.
    FinishDeferredPresentGLES();
#endif
    m_Held = held;
}

void HostDisplays::Release()
{
    if (!m_SurfaceApi)
        return;
    SetHostMainDisplayHooks(HostMainDisplayHooks{});
    m_Controller.SetMainDisplayPresenter(nullptr);
    m_Controller.SetMainDisplayFollower(nullptr);
    ConnectMetalDisplayFrames(false);
    DisplayManager::Shutdown();
    m_SurfaceApi.reset();
}

void HostDisplays::TakeFrame(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    if (m_Viewer && rgba != nullptr)
        m_Viewer(rgba, width, height);
    if (m_FrameDump && m_DumpStarted)
        m_Held ? m_FrameDump->WriteHeld(rgba, width, height) : m_FrameDump->Write(rgba, width, height);
}

// Reading a frame back costs more than drawing it on the software rasteriser: only the window
// and the frames the dump writes need its pixels.
bool HostDisplays::WantsFramePixels() const
{
    return m_Viewer || DumpWantsFrame();
}

bool HostDisplays::DumpWantsFrame() const
{
    return m_FrameDump && m_DumpStarted && (m_Held ? m_FrameDump->WantsNextHeldFrame() : m_FrameDump->WantsNextFrame());
}

uint32_t HostDisplays::GetDumpedFrameCount() const
{
    return m_FrameDump ? m_FrameDump->GetFrameCount() : 0;
}
