#include "platform/ios/app/RederAppController.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/gfx/HostPresent.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/scripting/bindings/NotificationRecords.h"
#include "platform/ios/app/AppNotifications.h"
#include "platform/ios/app/OrientationSupport.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/PlayerViewSettings.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/RenderPluginDelegate.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/display/SplashScreen.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "platform/linux/host/NotificationCenter.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/UIDevice.h"

namespace
{
RederAppController* appController = nullptr;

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

void ControllerAssert(const char* text)
{
    std::fprintf(stderr, "Assertion failed: %s\n", text);
}

bool CanCreateRequested(int32_t api, void* requested)
{
    return api == *static_cast<int32_t*>(requested);
}
} // namespace

RederAppController::RederAppController(PlayerEngine& engine, HostView& view, const char* bundlePath, int32_t requestedApi)
    : m_Engine(engine), m_View(view), m_BundlePath(bundlePath), m_RequestedApi(requestedApi)
{
    appController = this;
}

RederAppController::~RederAppController()
{
    GetMainRunLoop().CancelMainQueueBlocks(this);
    if (appController == this)
        appController = nullptr;
    if (m_RootSlot >= 0 && &HostRootViewController() == rootViewController())
        SetHostRootViewController(nullptr);
}

RederAppController* GetAppController()
{
    return appController;
}

int32_t RederAppController::renderingAPI() const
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
    // Notification records own references to the host's objects, which only the host can drop.
    SetHostReleaseObjectFunction(&HostReleaseObject);
    if (options.localNotification != nullptr)
        PlayerKeepLaunchPayload(*options.localNotification);
    UIDevice& device = UIDevice::currentDevice();
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();
    if (!m_Engine.PlayerStartNoGraphics(m_BundlePath))
        return false;
    if (!selectRenderingAPI())
        return false;

    // The main view reports its frame at creation; the orientation is not known yet.
    // The view's scale: the host's own, or the one the target pixel density asks for.
    m_View.SetContentScale(ScreenScaleOf(m_View.GetScale()));
    m_ContentScale = m_View.GetScale();
    UpdateSurfaceSize(m_View.GetWidth(), m_View.GetHeight());
    if (m_Launcher)
        m_Launcher(RederSelectedRenderingAPI());
    createUI();
    PostNotification(kApplicationDidFinishLaunchingNotification, this);
    return true;
}

// The player's API list against what this host can create. Headless on the null device there is
// nothing to choose: no API is selected.
bool RederAppController::selectRenderingAPI()
{
    SetSelectedRenderingApi(apiNone);
    m_RenderingApiSelected = true;
    if (m_RequestedApi == apiNone)
        return true;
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
    return true;
}

void RederAppController::DidBecomeActive()
{
    TraceLifecycle("-> applicationDidBecomeActive()\n");
    removeSnapshotViewController();
    if (engineReady)
    {
        // Resume only what the resign paused: a pause a script made before survives.
        if (m_Engine.IsPaused() && !pausedAtResign)
        {
            m_Engine.WillResume();
            m_Engine.Pause(0);
        }
        if (pausedAtResign && m_MovieIsPlaying != nullptr && m_MovieIsPlaying() && m_MovieTryResume != nullptr)
            m_MovieTryResume();
        m_Engine.SetFocus(1);
    }
    else if (!startScheduled)
    {
        startScheduled = true;
        m_StartPending = true;
    }
    inactive = false;
    PostNotification(kApplicationDidBecomeActiveNotification, this);
}

void RederAppController::WillResignActive()
{
    TraceLifecycle("-> applicationWillResignActive()\n");
    if (engineReady)
    {
        m_Engine.SetFocus(0);
        pausedAtResign = m_Engine.IsPaused() != 0;
        if (!pausedAtResign && m_Engine.KeepRunningWhenInactive() == 0)
        {
            m_Engine.WillPause();
            // One more frame: it delivers the queued pause notice.
            repaint();
            m_Engine.Pause(1);
            addSnapshotViewController();
        }
    }
    inactive = true;
    PostNotification(kApplicationWillResignActiveNotification, this);
}

// The snapshot is shown and taken away from the main queue: an activation that comes before the
// queue runs leaves none behind.
void RederAppController::addSnapshotViewController()
{
    GetMainRunLoop().PostToMainQueue(this, [this] {
        if (inactive && !m_SnapshotShown)
            m_SnapshotShown = true;
    });
}

void RederAppController::removeSnapshotViewController()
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
    if (engineReady)
        recreateRenderingSurfaceIfNeeded();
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
    if (engineReady)
    {
        m_Engine.PlayerCleanup();
        engineReady = false;
    }
    // Sensors started before the engine was ready stop too.
    HostStopMotionSensors();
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
    return startReder();
}

bool RederAppController::startReder()
{
    if (engineReady)
    {
        AssertString("[RederAppController startReder:] called after Reder has been initialized");
        return false;
    }
    if (!m_Engine.PlayerStartGraphics(RederSelectedRenderingAPI()))
        return false;
    if (!graphicsReady)
        callbackGfxInited();

    m_Engine.PlayerLoadFirstScene();
    showGameUI();
    createDisplayLink();
    m_Engine.SetFocus(1);
    return true;
}

void RederAppController::createDisplayLink()
{
    m_DisplayLinkRunning = true;
    callbackFramerateChange(-1);
}

// ---------------------------------------------------------------------------------------------
// Frames.

void RederAppController::repaintDisplayLink()
{
    // The link is paused during its tick: no tick nests inside a slow frame.
    if (!m_DisplayLinkRunning || m_InTick)
        return;
    m_InTick = true;
    if (!inactive)
    {
        repaint();
        // A frame that quit or stopped the link leaves no input to handle.
        if (!inactive && m_DisplayLinkRunning)
            processTouchEvents();
    }
    m_InTick = false;
}

void RederAppController::processTouchEvents()
{
    HostRunLoop& runLoop = GetMainRunLoop();
    if (!drainInputEnabled || runLoop.IsIgnoringInteractionEvents())
        return;
    runLoop.AcceptPendingInput();
}

void RederAppController::callbackGfxInited()
{
    m_SurfaceCapabilities = SurfaceCapabilitiesForApi(RederSelectedRenderingAPI());
    graphicsReady = true;
    recreateRenderingSurface();
}

void RederAppController::callbackPresent(const RederFrameStats*)
{
    if (skipPresent || inactive)
        return;
    if (m_Presenter)
        m_Presenter();
    ++m_PresentedFrames;
}

void RederAppController::repaint()
{
    checkOrientationRequest();
    recreateRenderingSurfaceIfNeeded();
    m_Engine.AfterFrame();
    if (m_Engine.IsPaused() == 0)
        HostRepaint();
}

// A threaded device presents a frame on its render thread after the frame's loop step: the
// frames before the switch are presented first, so that exactly the frames run while skipping
// stay unseen.
void RederAppController::SkipPresents(bool skip)
{
    if (engineReady)
        m_Engine.FinishPresents();
    skipPresent = skip;
}

void RederAppController::HostRepaint()
{
    {
        GLESFrameContext context(RederSelectedRenderingAPI());
        m_Engine.PlayerUpdateInput();
        m_Engine.PlayerLoopStep();
    }
    ++m_EngineFrames;

    int32_t exitCode = 0;
    const int32_t quit = m_Engine.GetQuitRequest(exitCode);
    if (quit == 0)
        return;
    m_Engine.PlayerCleanup();
    engineReady = false;
    if (quit == 1)
        QuitApplication(exitCode);
    else
        destroyDisplayLink();
}

void RederAppController::callbackFramerateChange(int32_t target)
{
    int32_t max = HostMaxFramesPerSecond();
    if (max <= 0)
        max = 60;
    if (target <= 0)
        target = max;
    drainInputEnabled = target >= max && HostProcessorCount() > 1;
    m_PreferredFramesPerSecond = std::min(max, target);
    if (m_FrameRateListener)
        m_FrameRateListener(m_PreferredFramesPerSecond);
}

void RederAppController::QuitApplication(int32_t exitCode)
{
    // No frame runs while the quit handler works, nor after.
    inactive = true;
    if (_quitHandler)
    {
        _quitHandler();
        return;
    }
    m_ExitRequested = true;
    m_ExitCode = exitCode;
}

// ---------------------------------------------------------------------------------------------
// View controllers and orientation.

bool RederAppController::prefersStatusBarHidden() const
{
    static const bool hidden = [] {
        const char* value = ReadInfoValue("UIStatusBarHidden");
        return value == nullptr || std::string_view(value) == "YES" || std::string_view(value) == "true" || std::string_view(value) == "1";
    }();
    return hidden;
}

int32_t RederAppController::preferredStatusBarStyle() const
{
    static const int32_t style = [] {
        const char* value = ReadInfoValue("UIStatusBarStyle");
        return value != nullptr && std::string_view(value) == "UIStatusBarStyleLightContent" ? 1 : 0;
    }();
    return style;
}

bool RederAppController::prefersHomeIndicatorAutoHidden() const
{
    return PlayerHideHomeIndicator() != 0;
}

int32_t RederAppController::preferredScreenEdgesDeferringSystemGestures() const
{
    return PlayerDeferSystemGesturesTop() * 1 | PlayerDeferSystemGesturesLeft() * 2 | PlayerDeferSystemGesturesBottom() * 4 |
           PlayerDeferSystemGesturesRight() * 8;
}

// Nothing draws the indicator or the edges on this host: each controller made so far re-reads them.
int32_t RederAppController::notifyHideHomeButtonChange()
{
    m_HomeIndicatorHiddenShown = prefersHomeIndicatorAutoHidden();
    return CreatedControllerCount();
}

int32_t RederAppController::notifyDeferSystemGesturesChange()
{
    m_DeferredEdgesShown = preferredScreenEdgesDeferringSystemGestures();
    return CreatedControllerCount();
}

int32_t RederAppController::CreatedControllerCount() const
{
    return int32_t(std::count(std::begin(m_SlotCreated), std::end(m_SlotCreated), true));
}

void RederAppController::WillChangeStatusBarOrientation(int32_t code)
{
    if (code >= 0 && code < 64)
        statusBarOrientationMask = uint64_t(1) << code;
}

uint64_t RederAppController::rootViewControllerSupportedOrientations() const
{
    return m_RootSlot < 0 ? 30 : uint64_t(ControllerMask(m_RootSlot));
}

uint64_t RederAppController::SupportedInterfaceOrientationsForWindow() const
{
    if (m_RootSlot < 0)
        return 30;
    const uint64_t mask = uint64_t(ControllerMask(m_RootSlot));
    return engineReady ? mask | statusBarOrientationMask : mask;
}

void RederAppController::AttachRenderDelegate(RederDisplaySurfaceBase* mainSurface)
{
    shouldAttachRenderDelegate();
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->mainDisplayInited(mainSurface);
}

void RecreateMainDisplaySurface(RenderingSurfaceParams params)
{
    DisplayManager* manager = DisplayManager::Instance();
    if (manager == nullptr)
        return;
    RenderPluginDelegate* delegate = GetRenderDelegate();
    if (delegate != nullptr)
        delegate->onBeforeMainDisplaySurfaceRecreate(&params);
    manager->MainDisplay().RecreateSurface(params);
    PlayerSurfaceRecreated(HostMainDisplayColorSurface(), HostMainDisplayDepthSurface());
    if (delegate != nullptr)
        delegate->onAfterMainDisplaySurfaceRecreate();
}

void RederAppController::shouldAttachRenderDelegate()
{
    if (m_ShouldAttachRenderDelegate)
        m_ShouldAttachRenderDelegate();
}

int32_t RederAppController::ControllerMask(int32_t slot) const
{
    if (slot >= 1 && slot <= 4)
        return OrientationMaskBit(slot);
    if (!PlayerAutorotationEnabled())
        ControllerAssert("RederDefaultViewController should be used only if reder is set to autorotate");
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

int32_t RederAppController::createRootViewController()
{
    if (PlayerAutorotationEnabled())
    {
        m_SlotCreated[0] = true;
        return 0;
    }
    int32_t code = ClampOrientation(PlayerRequestedOrientation());
    if (code < 1)
    {
        // No controller has that slot: the portrait one stands in rather than none.
        ControllerAssert("Bad UIInterfaceOrientation provided");
        code = 1;
    }
    m_SlotCreated[code] = true;
    return code;
}

void RederAppController::SetRootSlot(int32_t slot)
{
    m_RootSlot = slot;
    m_SlotCreated[slot] = true;
    if (!_viewControllerForOrientation[slot])
        _viewControllerForOrientation[slot] = std::make_unique<RederViewController>();
    SetHostRootViewController(_viewControllerForOrientation[slot].get());
}

// The launch splash over the main screen, for the orientation the window shows it in.
void RederAppController::ShowSplashScreen()
{
    const DeviceProfile& profile = m_View.GetProfile();
    SplashFacts facts;
    facts.pad = std::string_view(profile.model).substr(0, 4) == "iPad";
    facts.supportsUpsideDown = HostSupportsUpsideDown() != 0;
    facts.widthPoints = profile.widthPoints;
    facts.heightPoints = profile.heightPoints;
    facts.systemVersion = GetOSVersionNumber();
    facts.launchStoryboardName = LaunchStoryboardBaseName();
    SplashScreenContext context;
    context.bundlePath = m_BundlePath != nullptr ? m_BundlePath : "";
    context.widthPoints = m_View.GetWidth();
    context.heightPoints = m_View.GetHeight();
    // The screen's own scale: a window may show the view at fewer pixels a point.
    context.scale = m_View.GetNativeScale();
    context.controllerOrientation = m_View.GetInterfaceOrientation();
    context.allowed = SupportedOrientationsOfInfo();
    context.indicatorStyle = LoadingActivityIndicatorStyleOfInfo();
    SplashScreen::Show(facts, context);
}

void RederAppController::createUI()
{
    ShowSplashScreen();
    SetRootSlot(createRootViewController());
    m_HomeIndicatorHiddenShown = prefersHomeIndicatorAutoHidden();
    m_DeferredEdgesShown = preferredScreenEdgesDeferringSystemGestures();
    m_View.SetInterfaceOrientation(ControllerOrientation(m_RootSlot));
    updateAppOrientation(ControllerOrientation(m_RootSlot));
    const char* controllerBased = ReadInfoValue("UIViewControllerBasedStatusBarAppearance");
    if (controllerBased != nullptr && (std::string_view(controllerBased) == "NO" || std::string_view(controllerBased) == "false" ||
                                       std::string_view(controllerBased) == "0"))
        std::printf("\nSetting UIViewControllerBasedStatusBarAppearance to NO is no longer supported.\nApple actively discourages that, and "
                    "all application-wide methods of changing status bar appearance are deprecated\n");
    // The window shown lays the view out before the run loop gets to the scheduled start.
    layoutSubviews();
}

void RederAppController::showGameUI()
{
    SplashScreen::Remove();
    checkOrientationRequest();
    recreateRenderingSurface();
    layoutSubviews();
    PostNotification("kRederViewWillAppear", rootViewController());
    PostNotification("kRederViewDidAppear", rootViewController());
    updateAppOrientation(ControllerOrientation(m_RootSlot));
    engineReady = true;
    // One frame that is not presented, then a normal one.
    SkipPresents(true);
    if (m_Engine.IsPaused() == 0)
        HostRepaint();
    SkipPresents(false);
    if (engineReady)
        repaint();
}

void RederAppController::transitionToViewController(int32_t slot)
{
    const int32_t fromOrientation = ClampOrientation(m_ViewOrientation);
    // The old controller's view leaves the window, the new one's comes in.
    PostNotification("kRederViewWillDisappear", rootViewController());
    PostNotification("kRederViewDidDisappear", rootViewController());
    SetRootSlot(slot);
    PostNotification("kRederViewWillAppear", rootViewController());
    // The window takes the screen's bounds for the new controller.
    m_View.SetInterfaceOrientation(ControllerOrientation(slot));
    layoutSubviews();
    PostNotification("kRederViewDidAppear", rootViewController());
    const int32_t content = ControllerOrientation(slot);
    willRotateToOrientation(content, fromOrientation);
    didRotate();
    _curOrientation = content;
}

void RederAppController::updateAppOrientation(int32_t code)
{
    _curOrientation = code;
    willRotateToOrientation(code, 0);
    didRotate();
}

void RederAppController::interfaceWillChangeOrientationTo(int32_t code)
{
    const int32_t old = _curOrientation;
    _curOrientation = code;
    willRotateToOrientation(code, old);
}

void RederAppController::interfaceDidChangeOrientationFrom(int32_t)
{
    didRotate();
}

void RederAppController::orientInterface(int32_t code)
{
    const int32_t old = _curOrientation;
    if (engineReady)
        PlayerOrientationChanged();
    KeyboardDelegate::StartReorientation();
    interfaceWillChangeOrientationTo(code);
    transitionToViewController(code);
    interfaceDidChangeOrientationFrom(old);
    setStatusBarOrientation(code);
    KeyboardDelegate::FinishReorientation();
}

// The platform tells the delegate before the status bar turns.
void RederAppController::setStatusBarOrientation(int32_t code)
{
    WillChangeStatusBarOrientation(code);
    m_StatusBarOrientation = code;
}

void RederAppController::DeviceOrientationChanged(int32_t code)
{
    // The device posts its turns only while it generates them.
    if (code < 1 || code > 4 || !UIDevice::currentDevice().isGeneratingDeviceOrientationNotifications())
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
    interfaceWillChangeOrientationTo(target);
    m_View.SetInterfaceOrientation(target);
    layoutSubviews();
    interfaceDidChangeOrientationFrom(current);
}

void RederAppController::checkOrientationRequest()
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
                transitionToViewController(0);
            AttemptRotationToDeviceOrientation();
        }
        else
        {
            const int32_t code = ClampOrientation(PlayerRequestedOrientation());
            if (code < 1)
                ControllerAssert("Bad UIInterfaceOrientation provided");
            else if (m_RootSlot != code)
                orientInterface(code);
        }
    }
    PlayerClearOrientationRequest();
}

// ---------------------------------------------------------------------------------------------
// The main view.

void RederAppController::willRotateToOrientation(int32_t to, int32_t from)
{
    const int32_t target = ClampOrientation(to);
    m_ViewOrientation = from != 0 ? OrientationAfterTransform(m_ViewOrientation, TransformBetweenOrientations(ClampOrientation(from), target)) : target;
    _viewIsRotating = true;
}

void RederAppController::didRotate()
{
    if (_shouldRecreateView)
        recreateRenderingSurface();
    _viewIsRotating = false;
}

void RederAppController::layoutSubviews()
{
    PostNotification("kRederViewWillLayoutSubviews", rootViewController());
    const double width = m_View.GetWidth();
    const double height = m_View.GetHeight();
    if (width != m_SurfaceWidth || height != m_SurfaceHeight)
        _shouldRecreateView = true;
    UpdateSurfaceSize(width, height);
    PostNotification("kRederViewDidLayoutSubviews", rootViewController());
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

RenderingSurfaceParams MainDisplaySurfaceParams()
{
    RenderingSurfaceParams params;
    params.msaaSampleCount = PlayerMSAASampleCount(1);
    PlayerRenderingSurfaceSize(&params.renderW, &params.renderH);
    params.srgb = PlayerIsLinearColorSpace();
    params.wideColor = PlayerSurfaceWideColor();
    params.metalFramebufferOnly = PlayerMetalFramebufferOnly();
    params.metalMemorylessDepth = PlayerMemorylessDepth();
    params.disableDepthAndStencil = PlayerDisableDepthAndStencil();
    params.useCVTextureCache = 0;
    return params;
}

bool RederAppController::MainSurfaceMatches(const RenderingSurfaceParams& wanted) const
{
    DisplayManager* manager = DisplayManager::Instance();
    const RederDisplaySurfaceBase* surface = manager != nullptr ? manager->MainDisplay().GetSurface() : nullptr;
    // Without displays (the null device) only the rendering size is followed.
    if (surface == nullptr)
        return wanted.renderW == m_RenderingWidth && wanted.renderH == m_RenderingHeight;
    return uint32_t(wanted.renderW) == surface->renderWidth && uint32_t(wanted.renderH) == surface->renderHeight &&
           wanted.disableDepthAndStencil == surface->noDepth && (!manager->IsMsaaSupported() || wanted.msaaSampleCount == surface->sampleCount) &&
           wanted.srgb == surface->srgbBuffers && wanted.wideColor == surface->wideGamut && wanted.metalMemorylessDepth == surface->depthWithoutMemory;
}

void RederAppController::recreateRenderingSurfaceIfNeeded()
{
    if (!_shouldRecreateView && MainSurfaceMatches(MainDisplaySurfaceParams()))
        return;
    recreateRenderingSurface();
}

void RederAppController::recreateRenderingSurface()
{
    if (graphicsReady)
    {
        const RenderingSurfaceParams params = MainDisplaySurfaceParams();
        m_RenderingWidth = params.renderW;
        m_RenderingHeight = params.renderH;
        // Frames a render thread still presents go out on the buffers they were drawn for.
        if (engineReady)
            m_Engine.FinishPresents();
        // The screen takes the view's size first, so a turned view gets buffers of its shape.
        if (m_Follower)
            m_Follower();
        RecreateMainDisplaySurface(params);
        if (engineReady)
        {
            // The new surface gets a frame at once, not presented; a second while rotating.
            SkipPresents(true);
            if (m_Engine.IsPaused() == 0)
            {
                HostRepaint();
                if (_viewIsRotating && engineReady)
                    HostRepaint();
            }
            SkipPresents(false);
        }
    }
    _shouldRecreateView = false;
}

// ---------------------------------------------------------------------------------------------
// Engine to host.

void HostNotifyFramerateChange(int32_t framesPerSecond)
{
    if (appController != nullptr)
        appController->callbackFramerateChange(framesPerSecond);
}

void HostSetIdleTimerDisabled(bool disabled)
{
    if (appController != nullptr)
        appController->GetView().SetIdleTimerDisabled(disabled);
}

int HostIsIdleTimerDisabled()
{
    return appController != nullptr ? int(appController->GetView().IsIdleTimerDisabled()) : -1;
}

void HostQuitApplication()
{
    if (appController != nullptr)
        appController->QuitApplication(0);
}

void HostDestroyDisplayLink()
{
    if (appController != nullptr)
        appController->destroyDisplayLink();
}

void HostNotifyHideHomeButtonChange()
{
    if (RederAppController* controller = GetAppController())
        controller->notifyHideHomeButtonChange();
}

void HostNotifyDeferSystemGesturesChange()
{
    if (RederAppController* controller = GetAppController())
        controller->notifyDeferSystemGesturesChange();
}

int HostContentOrientation()
{
    return appController != nullptr ? appController->contentOrientation() : 0;
}

void HostNotifyPresent(const RederFrameStats* stats)
{
    if (appController != nullptr)
        appController->callbackPresent(stats);
}

double ScreenScaleOf(double nativeScale)
{
    const float target = PlayerTargetSurfaceScale(float(nativeScale));
    if (target > 0.0f)
        return target;
    return std::isnan(nativeScale) || nativeScale == 0.0 ? 1.0 : nativeScale;
}
