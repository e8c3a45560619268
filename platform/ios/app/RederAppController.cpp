#include "platform/ios/app/RederAppController.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/HostPresent.h"
#include "platform/ios/app/AppNotifications.h"
#include "platform/ios/app/OrientationSupport.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/PlayerViewSettings.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/display/RenderPluginDelegate.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/view/HostView.h"

namespace
{
RederAppController* s_AppController = nullptr;

// The host traces the life cycle on standard output.
void TraceLifecycle(const char* line)
{
    std::printf("%s", line);
    std::fflush(stdout);
}

void PostNotification(const char* name, const void* object, const void* userInfo = nullptr)
{
    GetDefaultNotificationCenter().Post(name, object, userInfo);
}

bool CanCreateRequested(int32_t api, void* requested)
{
    return api == *static_cast<int32_t*>(requested);
}
} // namespace

RederAppController::RederAppController(PlayerEngine& engine, HostView& view, const char* bundlePath, int32_t requestedApi)
    : m_Engine(engine), m_View(view), m_BundlePath(bundlePath), m_RequestedApi(requestedApi)
{
    s_AppController = this;
}

RederAppController::~RederAppController()
{
    GetMainRunLoop().CancelMainQueueBlocks(this);
    if (s_AppController == this)
        s_AppController = nullptr;
}

RederAppController* GetAppController()
{
    return s_AppController;
}

int32_t RederAppController::GetSelectedApi() const
{
    return RederSelectedRenderingAPI();
}

// ---------------------------------------------------------------------------------------------
// Launch and life cycle.

bool RederAppController::DidFinishLaunching()
{
    return DidFinishLaunching(LaunchOptions());
}

bool RederAppController::DidFinishLaunching(const LaunchOptions& options)
{
    PostNotification("kRederWillFinishLaunchingWithOptions", this, &options);
    TraceLifecycle("-> applicationDidFinishLaunching()\n");
    if (m_RenderingApiSelected)
    {
        AssertString("[RederAppController selectRenderingApi] called twice");
        return false;
    }
    if (options.localNotification != nullptr)
        PlayerKeepLaunchPayload(*options.localNotification);
    if (!m_Engine.StartNoGraphics(m_BundlePath))
        return false;

    // The player's API list against what this host can create. Headless on the null device there
    // is nothing to choose: no API is selected.
    SetSelectedRenderingApi(apiNone);
    m_RenderingApiSelected = true;
    if (m_RequestedApi != apiNone)
    {
        int32_t preference[3];
        const int32_t count = PlayerGraphicsApiPreference(3, preference);
        const int32_t selected = SelectRenderingApi(preference, count, &CanCreateRequested, &m_RequestedApi);
        if (selected == apiNone)
        {
            // No usable API is a start-up failure like any other, not a crash.
            PrintConsole("   %s\n", "gfx device intialization failed");
            return false;
        }
        SetSelectedRenderingApi(selected);
    }

    // The main view reports its frame at creation; the orientation is not known yet.
    m_ContentScale = ScreenScaleOf(m_View.GetScale());
    UpdateSurfaceSize(m_View.GetWidth(), m_View.GetHeight());
    CreateUI();
    PostNotification(kApplicationDidFinishLaunchingNotification, this);
    return true;
}

void RederAppController::DidBecomeActive()
{
    TraceLifecycle("-> applicationDidBecomeActive()\n");
    RemoveSnapshotViewController();
    if (m_EngineReady)
    {
        // Resume only what the resign paused: a pause a script made before survives.
        if (m_Engine.IsPaused() && !m_PausedAtResign)
        {
            m_Engine.WillResume();
            m_Engine.Pause(0);
        }
        if (m_PausedAtResign && m_MovieIsPlaying != nullptr && m_MovieIsPlaying() && m_MovieTryResume != nullptr)
            m_MovieTryResume();
        m_Engine.SetFocus(1);
    }
    else if (!m_StartScheduled)
    {
        m_StartScheduled = true;
        m_StartPending = true;
    }
    m_Inactive = false;
    PostNotification(kApplicationDidBecomeActiveNotification, this);
}

void RederAppController::WillResignActive()
{
    TraceLifecycle("-> applicationWillResignActive()\n");
    if (m_EngineReady)
    {
        m_Engine.SetFocus(0);
        m_PausedAtResign = m_Engine.IsPaused() != 0;
        if (!m_PausedAtResign && m_Engine.KeepRunningWhenInactive() == 0)
        {
            m_Engine.WillPause();
            // One more frame: it delivers the queued pause notice.
            Repaint();
            m_Engine.Pause(1);
            AddSnapshotViewController();
        }
    }
    m_Inactive = true;
    PostNotification(kApplicationWillResignActiveNotification, this);
}

// The snapshot is shown and taken away from the main queue: an activation that comes before the
// queue runs leaves none behind.
void RederAppController::AddSnapshotViewController()
{
    GetMainRunLoop().PostToMainQueue(this, [this] {
        if (m_Inactive && !m_SnapshotShown)
            m_SnapshotShown = true;
    });
}

void RederAppController::RemoveSnapshotViewController()
{
    GetMainRunLoop().PostToMainQueue(this, [this] { m_SnapshotShown = false; });
}

void RederAppController::DidEnterBackground()
{
    TraceLifecycle("-> applicationDidEnterBackground()\n");
    PostNotification(kApplicationDidEnterBackgroundNotification, this);
}

void RederAppController::WillEnterForeground()
{
    TraceLifecycle("-> applicationWillEnterForeground()\n");
    if (m_EngineReady)
        RecreateRenderingSurfaceIfNeeded();
    PostNotification(kApplicationWillEnterForegroundNotification, this);
}

void RederAppController::DidReceiveMemoryWarning()
{
    TraceLifecycle("WARNING -> applicationDidReceiveMemoryWarning()\n");
    m_Engine.LowMemory();
}

void RederAppController::WillTerminate()
{
    TraceLifecycle("-> applicationWillTerminate()\n");
    if (m_EngineReady)
    {
        m_Engine.Cleanup();
        m_EngineReady = false;
    }
    m_Terminated = true;
    PostNotification(kApplicationWillTerminateNotification, this);
}

bool RederAppController::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    const OpenURLUserInfo info{url, sourceApplication, annotation};
    PostNotification("kRederOnOpenURL", this, &info);
    return true;
}

void RederAppController::DidReceiveLocalNotification(const LocalNotification& notification)
{
    PostNotification("kRederDidReceiveLocalNotification", this, &notification);
}

void RederAppController::HandleEventsForBackgroundURLSession(const char* identifier, std::function<void()> completionHandler)
{
    const BackgroundURLSessionUserInfo info{identifier != nullptr ? identifier : "", std::move(completionHandler)};
    PostNotification("kRederHandleEventsForBackgroundURLSession", this, &info);
}

bool RederAppController::RunScheduled()
{
    if (!m_StartPending)
        return true;
    m_StartPending = false;
    return StartReder();
}

bool RederAppController::StartReder()
{
    if (m_EngineReady)
    {
        AssertString("[RederAppController startReder:] called after Reder has been initialized");
        return false;
    }
    if (!m_Engine.StartGraphics(RederSelectedRenderingAPI()))
        return false;
    if (!m_GraphicsReady)
        CallbackGfxInited();

    m_Engine.LoadFirstScene();
    ShowGameUI();
    // The display link.
    m_DisplayLinkRunning = true;
    CallbackFramerateChange(-1);
    m_Engine.SetFocus(1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Frames.

void RederAppController::RepaintDisplayLink()
{
    // The link is paused during its tick: no tick nests inside a slow frame.
    if (!m_DisplayLinkRunning || m_InTick)
        return;
    m_InTick = true;
    if (!m_Inactive)
    {
        Repaint();
        // A frame that quit or stopped the link leaves no input to handle.
        if (!m_Inactive && m_DisplayLinkRunning)
            ProcessTouchEvents();
    }
    m_InTick = false;
}

void RederAppController::ProcessTouchEvents()
{
    HostRunLoop& runLoop = GetMainRunLoop();
    if (!m_DrainInputEnabled || runLoop.IsIgnoringInteractionEvents())
        return;
    runLoop.AcceptPendingInput();
}

void RederAppController::CallbackGfxInited()
{
    m_SurfaceCapabilities = SurfaceCapabilitiesForApi(RederSelectedRenderingAPI());
    m_GraphicsReady = true;
    RecreateRenderingSurface();
}

void RederAppController::CallbackPresent(const RederFrameStats*)
{
    if (m_SkipPresent || m_Inactive)
        return;
    if (m_Presenter)
        m_Presenter();
    ++m_PresentedFrames;
}

void RederAppController::Repaint()
{
    CheckOrientationRequest();
    RecreateRenderingSurfaceIfNeeded();
    m_Engine.AfterFrame();
    if (m_Engine.IsPaused() == 0)
        HostRepaint();
}

// A threaded device presents a frame on its render thread after the frame's loop step: the
// frames before the switch are presented first, so that exactly the frames run while skipping
// stay unseen.
void RederAppController::SkipPresents(bool skip)
{
    if (m_EngineReady)
        m_Engine.FinishPresents();
    m_SkipPresent = skip;
}

void RederAppController::HostRepaint()
{
    {
        GLESFrameContext context(RederSelectedRenderingAPI());
        m_Engine.UpdateInput();
        m_Engine.LoopStep();
    }
    ++m_EngineFrames;

    int32_t exitCode = 0;
    const int32_t quit = m_Engine.GetQuitRequest(exitCode);
    if (quit == 0)
        return;
    m_Engine.Cleanup();
    m_EngineReady = false;
    if (quit == 1)
        QuitApplication(exitCode);
    else
        DestroyDisplayLink();
}

void RederAppController::CallbackFramerateChange(int32_t target)
{
    int32_t max = HostMaxFramesPerSecond();
    if (max <= 0)
        max = 60;
    if (target <= 0)
        target = max;
    m_DrainInputEnabled = target >= max && HostProcessorCount() > 1;
    m_PreferredFramesPerSecond = std::min(max, target);
    if (m_FrameRateListener)
        m_FrameRateListener(m_PreferredFramesPerSecond);
}

void RederAppController::QuitApplication(int32_t exitCode)
{
    // No frame runs while the quit handler works, nor after.
    m_Inactive = true;
    if (m_QuitHandler)
    {
        m_QuitHandler();
        return;
    }
    m_ExitRequested = true;
    m_ExitCode = exitCode;
}

// ---------------------------------------------------------------------------------------------
// View controllers and orientation.

bool RederAppController::PrefersStatusBarHidden() const
{
    static const bool hidden = [] {
        const char* value = ReadInfoValue("UIStatusBarHidden");
        return value == nullptr || std::string_view(value) == "YES" || std::string_view(value) == "true" || std::string_view(value) == "1";
    }();
    return hidden;
}

int32_t RederAppController::PreferredStatusBarStyle() const
{
    static const int32_t style = [] {
        const char* value = ReadInfoValue("UIStatusBarStyle");
        return value != nullptr && std::string_view(value) == "UIStatusBarStyleLightContent" ? 1 : 0;
    }();
    return style;
}

bool RederAppController::PrefersHomeIndicatorAutoHidden() const
{
    return PlayerHideHomeIndicator() != 0;
}

int32_t RederAppController::PreferredScreenEdgesDeferringSystemGestures() const
{
    return PlayerDeferSystemGesturesTop() * 1 | PlayerDeferSystemGesturesLeft() * 2 | PlayerDeferSystemGesturesBottom() * 4 |
           PlayerDeferSystemGesturesRight() * 8;
}

// Nothing draws the indicator or the edges on this host: each controller made so far re-reads them.
int32_t RederAppController::NotifyHideHomeButtonChange()
{
    m_HomeIndicatorHiddenShown = PrefersHomeIndicatorAutoHidden();
    return CreatedControllerCount();
}

int32_t RederAppController::NotifyDeferSystemGesturesChange()
{
    m_DeferredEdgesShown = PreferredScreenEdgesDeferringSystemGestures();
    return CreatedControllerCount();
}

int32_t RederAppController::CreatedControllerCount() const
{
    return int32_t(std::count(std::begin(m_SlotCreated), std::end(m_SlotCreated), true));
}

void RederAppController::WillChangeStatusBarOrientation(int32_t code)
{
    if (code >= 0 && code < 64)
        m_StatusBarOrientationMask = uint64_t(1) << code;
}

uint64_t RederAppController::SupportedInterfaceOrientationsForWindow() const
{
    if (m_RootSlot < 0)
        return 30;
    const uint64_t mask = uint64_t(ControllerMask(m_RootSlot));
    return m_EngineReady ? mask | m_StatusBarOrientationMask : mask;
}

void RederAppController::AttachRenderDelegate(RederDisplaySurfaceBase* mainSurface)
{
    if (m_ShouldAttachRenderDelegate)
        m_ShouldAttachRenderDelegate();
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->MainDisplayInited(mainSurface);
}

int32_t RederAppController::ControllerMask(int32_t slot) const
{
    if (slot >= 1 && slot <= 4)
        return OrientationMaskBit(slot);
    int32_t mask = 0;
    for (int32_t code = 1; code <= 4; ++code)
        if (PlayerIsOrientationEnabled(code))
            mask |= OrientationMaskBit(code);
    return mask;
}

int32_t RederAppController::ControllerOrientation(int32_t slot) const
{
    return slot >= 1 && slot <= 4 ? slot : m_View.GetInterfaceOrientation();
}

int32_t RederAppController::CreateRootViewController()
{
    if (PlayerAutorotationEnabled())
    {
        m_SlotCreated[0] = true;
        return 0;
    }
    int32_t code = ClampOrientation(PlayerRequestedOrientation());
    if (code < 1)
        code = 1;
    m_SlotCreated[code] = true;
    return code;
}

void RederAppController::CreateUI()
{
    m_RootSlot = CreateRootViewController();
    m_HomeIndicatorHiddenShown = PrefersHomeIndicatorAutoHidden();
    m_DeferredEdgesShown = PreferredScreenEdgesDeferringSystemGestures();
    m_View.SetInterfaceOrientation(ControllerOrientation(m_RootSlot));
    UpdateAppOrientation(ControllerOrientation(m_RootSlot));
    // The window shown lays the view out before the run loop gets to the scheduled start.
    LayoutSubviews();
}

void RederAppController::ShowGameUI()
{
    CheckOrientationRequest();
    RecreateRenderingSurface();
    LayoutSubviews();
    PostNotification("kRederViewWillAppear", this);
    PostNotification("kRederViewDidAppear", this);
    UpdateAppOrientation(ControllerOrientation(m_RootSlot));
    m_EngineReady = true;
    // One frame that is not presented, then a normal one.
    SkipPresents(true);
    if (m_Engine.IsPaused() == 0)
        HostRepaint();
    SkipPresents(false);
    if (m_EngineReady)
        Repaint();
}

void RederAppController::TransitionToViewController(int32_t slot)
{
    const int32_t fromOrientation = ClampOrientation(m_ViewOrientation);
    PostNotification("kRederViewWillDisappear", this);
    m_RootSlot = slot;
    m_SlotCreated[slot] = true;
    // The window takes the screen's bounds for the new controller.
    m_View.SetInterfaceOrientation(ControllerOrientation(slot));
    LayoutSubviews();
    PostNotification("kRederViewDidAppear", this);
    const int32_t content = ControllerOrientation(slot);
    WillRotateToOrientation(content, fromOrientation);
    DidRotate();
    m_CurOrientation = content;
}

void RederAppController::UpdateAppOrientation(int32_t code)
{
    m_CurOrientation = code;
    WillRotateToOrientation(code, 0);
    DidRotate();
}

void RederAppController::InterfaceWillChangeOrientationTo(int32_t code)
{
    const int32_t old = m_CurOrientation;
    m_CurOrientation = code;
    WillRotateToOrientation(code, old);
}

void RederAppController::InterfaceDidChangeOrientationFrom(int32_t)
{
    DidRotate();
}

void RederAppController::OrientInterface(int32_t code)
{
    const int32_t old = m_CurOrientation;
    InterfaceWillChangeOrientationTo(code);
    TransitionToViewController(code);
    InterfaceDidChangeOrientationFrom(old);
}

void RederAppController::DeviceOrientationChanged(int32_t code)
{
    if (code < 1 || code > 4)
        return;
    m_View.SetDeviceOrientation(code);
    AttemptRotationToDeviceOrientation();
}

// The auto-rotating controller follows the device when the engine and the device allow it; a
// locked controller stays as it is.
void RederAppController::AttemptRotationToDeviceOrientation()
{
    if (m_RootSlot != 0)
        return;
    const int32_t current = ControllerOrientation(0);
    const int32_t next = OrientationAfterTransform(current, TransformBetweenOrientations(current, m_View.GetDeviceOrientation()));
    const int32_t target = ClampOrientation(next);
    if (target == current || (ControllerMask(0) & OrientationMaskBit(target)) == 0 || (HostOrientationMask() & OrientationMaskBit(target)) == 0)
        return;
    InterfaceWillChangeOrientationTo(target);
    m_View.SetInterfaceOrientation(target);
    LayoutSubviews();
    InterfaceDidChangeOrientationFrom(current);
}

void RederAppController::CheckOrientationRequest()
{
    const bool request = PlayerHasOrientationRequest() != 0;
    const bool autoRotation = PlayerAutorotationEnabled() != 0;
    const bool changed = PlayerAutorotationChanged() != 0;
    if (!request && !changed)
        return;
    bool swapControllers = request;
    if (autoRotation && changed)
    {
        if (m_RootSlot == 0 && (ControllerMask(0) & OrientationMaskBit(ControllerOrientation(0))) != 0)
            AttemptRotationToDeviceOrientation();
        else
        {
            m_SlotCreated[0] = true; // a new auto-rotating controller
            swapControllers = true;
        }
    }
    if (swapControllers)
    {
        if (autoRotation)
        {
            m_SlotCreated[0] = true;
            if (m_RootSlot != 0)
                TransitionToViewController(0);
            AttemptRotationToDeviceOrientation();
        }
        else
        {
            const int32_t code = ClampOrientation(PlayerRequestedOrientation());
            if (code >= 1 && m_RootSlot != code)
                OrientInterface(code);
        }
    }
    PlayerClearOrientationRequest();
}

// ---------------------------------------------------------------------------------------------
// The main view.

void RederAppController::WillRotateToOrientation(int32_t to, int32_t from)
{
    const int32_t target = ClampOrientation(to);
    m_ViewOrientation = from != 0 ? OrientationAfterTransform(m_ViewOrientation, TransformBetweenOrientations(ClampOrientation(from), target)) : target;
    m_ViewIsRotating = true;
}

void RederAppController::DidRotate()
{
    if (m_ShouldRecreateView)
        RecreateRenderingSurface();
    m_ViewIsRotating = false;
}

void RederAppController::LayoutSubviews()
{
    PostNotification("kRederViewWillLayoutSubviews", this);
    const double width = m_View.GetWidth();
    const double height = m_View.GetHeight();
    if (width != m_SurfaceWidth || height != m_SurfaceHeight)
        m_ShouldRecreateView = true;
    UpdateSurfaceSize(width, height);
    PostNotification("kRederViewDidLayoutSubviews", this);
}

void RederAppController::UpdateSurfaceSize(double width, double height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    const double scale = m_ContentScale;
    m_ViewOrientation = PlayerSetScreenSize(unsigned(width * scale), unsigned(height * scale), m_ViewOrientation);
    ReportSafeArea();
}

void RederAppController::ReportSafeArea()
{
    const EdgeInsets& insets = m_View.GetSafeAreaInsets();
    const float s = float(m_ContentScale);
    const double width = m_View.GetWidth();
    const double height = m_View.GetHeight();
    const unsigned x = unsigned(float(insets.left) * s);
    const unsigned y = unsigned(float(insets.bottom) * s);
    const unsigned w = unsigned(float(width - insets.left - insets.right) * s);
    const unsigned h = unsigned(float(height - insets.top - insets.bottom) * s);
    PlayerSetSafeArea(float(x), float(y), float(w), float(h));
}

void RederAppController::RecreateRenderingSurfaceIfNeeded()
{
    int width = 0, height = 0;
    PlayerRenderingSurfaceSize(&width, &height);
    if (!m_ShouldRecreateView && width == m_RenderingWidth && height == m_RenderingHeight)
        return;
    RecreateRenderingSurface();
}

void RederAppController::RecreateRenderingSurface()
{
    if (m_GraphicsReady)
    {
        int width = 0, height = 0;
        PlayerRenderingSurfaceSize(&width, &height);
        m_RenderingWidth = width;
        m_RenderingHeight = height;
        if (m_EngineReady)
        {
            // The new surface gets a frame at once, not presented; a second while rotating.
            SkipPresents(true);
            if (m_Follower)
                m_Follower();
            if (m_Engine.IsPaused() == 0)
            {
                HostRepaint();
                if (m_ViewIsRotating && m_EngineReady)
                    HostRepaint();
            }
            SkipPresents(false);
        }
    }
    m_ShouldRecreateView = false;
}

// ---------------------------------------------------------------------------------------------
// Engine to host.

void HostNotifyFramerateChange(int32_t framesPerSecond)
{
    if (s_AppController != nullptr)
        s_AppController->CallbackFramerateChange(framesPerSecond);
}

void HostQuitApplication()
{
    if (s_AppController != nullptr)
        s_AppController->QuitApplication(0);
}

void HostDestroyDisplayLink()
{
    if (s_AppController != nullptr)
        s_AppController->DestroyDisplayLink();
}

void HostNotifyHideHomeButtonChange()
{
    if (RederAppController* controller = GetAppController())
        controller->NotifyHideHomeButtonChange();
}

void HostNotifyDeferSystemGesturesChange()
{
    if (RederAppController* controller = GetAppController())
        controller->NotifyDeferSystemGesturesChange();
}

int HostContentOrientation()
{
    return s_AppController != nullptr ? s_AppController->GetContentOrientation() : 0;
}

void HostNotifyPresent(const RederFrameStats* stats)
{
    if (s_AppController != nullptr)
        s_AppController->CallbackPresent(stats);
}

double ScreenScaleOf(double nativeScale)
{
    const float target = PlayerTargetSurfaceScale(float(nativeScale));
    if (target > 0.0f)
        return target;
    return std::isnan(nativeScale) || nativeScale == 0.0 ? 1.0 : nativeScale;
}
