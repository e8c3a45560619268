// The application delegate of the phone host, over the Linux stand-ins: it brings the engine up in
// three stages (without graphics at launch; graphics and the first scene when the application
// first becomes active), answers the life-cycle events (resign, activate, background, foreground,
// memory warning, terminate) with their trace lines, runs one host frame per display-link tick,
// keeps the main view's size, safe area and orientation in step with the engine's screen, and
// carries out the orientation requests of scripts.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include "platform/ios/app/GLESContext.h"
#include "platform/linux/gamekit/GameKitStandIn.h"

class HostView;
struct RederDisplaySurfaceBase;
struct RenderingSurfaceParams;
struct LaunchOptions;
struct LocalNotification;
struct RederFrameStats;

// The engine as the controller drives it.
class PlayerEngine
{
public:
    virtual ~PlayerEngine() = default;
    // Stage 1; false after the failure line was printed.
    virtual bool PlayerStartNoGraphics(const char* bundlePath) = 0;
    // Stage 2, for the selected API (0: the null device); false after the failure line.
    virtual bool PlayerStartGraphics(int32_t api) = 0;
    // Stage 3: the first scene; at once, or in the background behind the start-up splash when
    // the player settings show it.
    virtual void PlayerLoadFirstScene() = 0;
    virtual void PlayerUpdateInput() = 0;
    // One engine frame, without its quit check.
    virtual void PlayerLoopStep() = 0;
    // The quit the engine asked for in the last frame: 0 none, 1 quit the application, 2 stop the
    // display link; exitCode gets the code the script passed.
    virtual int32_t GetQuitRequest(int32_t& exitCode) = 0;
    virtual void PlayerCleanup() = 0;
    virtual void AfterFrame() = 0;
    // The life-cycle calls (RederPause ...).
    virtual void Pause(int pause) = 0;
    virtual int IsPaused() = 0;
    virtual void WillPause() = 0;
    virtual void WillResume() = 0;
    virtual int KeepRunningWhenInactive() = 0;
    virtual void SetFocus(int focused) = 0;
    virtual void LowMemory() = 0;
    // Returns once every frame submitted so far has been presented: a threaded device presents
    // on its render thread, after the frame's loop step returned.
    virtual void FinishPresents() {}
};

// One controller of the five slots; what it presents goes through the window.
class RederViewController final : public UIRootViewController
{
public:
    void presentViewController(const UIViewControllerRef& controller, bool animated, std::function<void()> completion) override
    {
        HostWindowPresenter().presentViewController(controller, animated, std::move(completion));
    }
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion) override
    {
        HostWindowPresenter().dismissViewControllerAnimated(animated, std::move(completion));
    }
};

class RederAppController
{
public:
    // requestedApi: the API the host can create (0: headless on the null device, no selection).
    RederAppController(PlayerEngine& engine, HostView& view, const char* bundlePath, int32_t requestedApi);
    ~RederAppController();
    RederAppController(const RederAppController&) = delete;
    RederAppController& operator=(const RederAppController&) = delete;

    // The platform's calls.
    bool DidFinishLaunching();
    bool DidFinishLaunching(const LaunchOptions& options);
    void DidBecomeActive();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();
    // The device turned to orientation code 1-4.
    void DeviceOrientationChanged(int32_t code);
    // Posted to plug-ins as "kRederOnOpenURL"; any of the three may be null. Always true.
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation);
    void DidReceiveLocalNotification(const LocalNotification& notification);
    void HandleEventsForBackgroundURLSession(const char* identifier, std::function<void()> completionHandler);
    // The run loop: runs what was scheduled (startReder:), once. False when a start stage failed.
    bool RunScheduled();
    // One display-link tick.
    void repaintDisplayLink();

    // Frame loop.
    void repaint();
    // After a frame: handles the input already pending at once, when the frame rate allows it.
    void processTouchEvents();
    // The graphics device exists: the surface capabilities for the selected API, then the main
    // surface. Called by the device while it starts, else right after it started.
    void callbackGfxInited();
    bool IsGraphicsReady() const { return graphicsReady; }
    const SurfaceCapabilities& GetSurfaceCapabilities() const { return m_SurfaceCapabilities; }
    // The device presented a frame: the displays present it unless the frame is one not to show
    // or the application is inactive.
    void callbackPresent(const RederFrameStats* stats);
    // Creates the display manager and the main display over the window and the main view, at
    // launch, for the selected API; none: the host has no displays.
    void SetMainDisplayLauncher(std::function<void(int32_t api)> launcher) { m_Launcher = std::move(launcher); }
    // How the main display presents (the window or the frame writer); none: presenting only counts.
    void SetMainDisplayPresenter(std::function<void()> presenter) { m_Presenter = std::move(presenter); }
    // Called when the rendering surface is recreated, before the main display builds it.
    void SetMainDisplayFollower(std::function<void()> follower) { m_Follower = std::move(follower); }
    HostView& GetView() { return m_View; }
    uint64_t GetPresentedFrameCount() const { return m_PresentedFrames.load(); }
    void callbackFramerateChange(int32_t target);
    int32_t GetPreferredFramesPerSecond() const { return m_PreferredFramesPerSecond; }
    bool IsDrainInputEnabled() const { return drainInputEnabled; }
    bool HasDisplayLink() const { return m_DisplayLinkRunning; }
    // Called with the link's new rate (the host clock follows it).
    void SetFrameRateListener(std::function<void(int32_t)> listener) { m_FrameRateListener = std::move(listener); }

    // The host's full-screen movie: an activation after a resign that found the engine paused
    // asks a current movie to try to resume.
    void SetFullScreenMovieHooks(bool (*isPlaying)(), void (*tryResume)()) { m_MovieIsPlaying = isPlaying, m_MovieTryResume = tryResume; }

    // Quit.
    void SetQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }
    void QuitApplication(int32_t exitCode);
    void destroyDisplayLink() { m_DisplayLinkRunning = false; }
    bool IsExitRequested() const { return m_ExitRequested; }
    int32_t GetExitCode() const { return m_ExitCode; }

    // State.
    bool IsEngineReady() const { return engineReady; }
    // The snapshot shown over the game while the application is inactive.
    bool HasSnapshotController() const { return m_SnapshotShown; }
    // The main view's pixels per point: the screen's, or the one the target pixel density asks for.
    double GetContentScale() const { return m_ContentScale; }
    bool IsInactive() const { return inactive.load(); }
    bool IsTerminated() const { return m_Terminated; }
    int32_t renderingAPI() const;
    int32_t interfaceOrientation() const { return _curOrientation; }
    int32_t contentOrientation() const { return m_ViewOrientation; }
    // 0 auto-rotating, 1-4 locked to that orientation code.
    int32_t GetRootControllerSlot() const { return m_RootSlot; }
    // The current root view controller (nullptr before the UI exists); the view notifications' object.
    RederViewController* rootViewController() const { return m_RootSlot < 0 ? nullptr : _viewControllerForOrientation[m_RootSlot].get(); }
    uint64_t GetEngineFrameCount() const { return m_EngineFrames; }

    // The status bar and the home indicator, recorded for the root controller (nothing draws
    // them): the Info.txt "UIStatusBarHidden" (hidden when missing) and "UIStatusBarStyle" (1 for
    // "UIStatusBarStyleLightContent"), the player setting "hideHomeButton", and the edges of
    // "deferSystemGesturesMode" (1 top, 2 left, 4 bottom, 8 right).
    bool prefersStatusBarHidden() const;
    // The root view controller's interface orientations (mask bits 2, 4, 8, 16).
    uint64_t rootViewControllerSupportedOrientations() const;
    int32_t preferredStatusBarStyle() const;
    bool prefersHomeIndicatorAutoHidden() const;
    int32_t preferredScreenEdgesDeferringSystemGestures() const;
    // The engine changed the home indicator or the deferred edges: every view controller made so
    // far updates. Each answers how many controllers did.
    int32_t notifyHideHomeButtonChange();
    int32_t notifyDeferSystemGesturesChange();
    // What the platform took from the controllers when they were made or last updated.
    bool IsHomeIndicatorHiddenShown() const { return m_HomeIndicatorHiddenShown; }
    int32_t GetDeferredEdgesShown() const { return m_DeferredEdgesShown; }

    // The status bar turns to an orientation code (application:willChangeStatusBarOrientation:).
    void WillChangeStatusBarOrientation(int32_t code);
    uint64_t GetStatusBarOrientationMask() const { return statusBarOrientationMask; }
    // The application's status-bar orientation, which a forced turn sets.
    void setStatusBarOrientation(int32_t code);
    int32_t GetStatusBarOrientation() const { return m_StatusBarOrientation; }
    // The orientations the application window allows: all four (30) before it has a root
    // controller; the root controller's mask, with the status bar's once the engine is ready.
    uint64_t SupportedInterfaceOrientationsForWindow() const;

    // The render delegate: the hook runs right before the slot is first used (empty unless the
    // host fills the slot in it), then the delegate, if any, learns of the main display surface.
    void SetShouldAttachRenderDelegate(std::function<void()> hook) { m_ShouldAttachRenderDelegate = std::move(hook); }
    void AttachRenderDelegate(RederDisplaySurfaceBase* mainSurface);

    // Orientation handling.
    void checkOrientationRequest();
    void orientInterface(int32_t code);

private:
    bool selectRenderingAPI();
    bool startReder();
    void createDisplayLink();
    void shouldAttachRenderDelegate();
    void addSnapshotViewController();
    void removeSnapshotViewController();
    void HostRepaint();
    void SkipPresents(bool skip);
    void createUI();
    void showGameUI();
    int32_t createRootViewController();
    void SetRootSlot(int32_t slot);
    // The interface mask of the controller in a slot.
    int32_t ControllerMask(int32_t slot) const;
    int32_t ControllerOrientation(int32_t slot) const;
    int32_t CreatedControllerCount() const;
    void transitionToViewController(int32_t slot);
    void updateAppOrientation(int32_t code);
    void interfaceWillChangeOrientationTo(int32_t code);
    void interfaceDidChangeOrientationFrom(int32_t code);
    void AttemptRotationToDeviceOrientation();
    // RederView.
    void willRotateToOrientation(int32_t to, int32_t from);
    void didRotate();
    void layoutSubviews();
    void UpdateSurfaceSize(double width, double height);
    void ReportSafeArea();
    void ShowSplashScreen();
    void recreateRenderingSurfaceIfNeeded();
    bool MainSurfaceMatches(const RenderingSurfaceParams& wanted) const;
    void recreateRenderingSurface();

    PlayerEngine& m_Engine;
    HostView& m_View;
    const char* m_BundlePath;
    int32_t m_RequestedApi;

    bool engineReady = false;
    bool graphicsReady = false;
    std::atomic<bool> inactive{false}; // read by the render thread's present
    bool pausedAtResign = false;
    bool startScheduled = false;
    bool m_StartPending = false;
    bool m_Terminated = false;
    std::atomic<bool> skipPresent{false}; // read by the render thread's present
    bool m_InTick = false;
    bool m_SnapshotShown = false;
    SurfaceCapabilities m_SurfaceCapabilities;
    std::function<void(int32_t)> m_Launcher;
    std::function<void()> m_Presenter;
    std::function<void()> m_Follower;
    int32_t m_StatusBarOrientation = 1;
    std::atomic<uint64_t> m_PresentedFrames{0}; // counted by the render thread's present

    bool m_DisplayLinkRunning = false;
    bool drainInputEnabled = false;
    int32_t m_PreferredFramesPerSecond = 0;
    std::function<void(int32_t)> m_FrameRateListener;

    std::function<void()> _quitHandler;
    bool (*m_MovieIsPlaying)() = nullptr;
    void (*m_MovieTryResume)() = nullptr;
    bool m_ExitRequested = false;
    int32_t m_ExitCode = 0;

    // Controllers: slot 0 auto-rotating, 1-4 locked; created on demand.
    bool m_SlotCreated[5] = {};
    std::unique_ptr<RederViewController> _viewControllerForOrientation[5];
    int32_t m_RootSlot = -1;
    int32_t _curOrientation = 0;

    // The main view.
    int32_t m_ViewOrientation = 0;
    bool _shouldRecreateView = false;
    bool _viewIsRotating = false;
    double m_SurfaceWidth = 0;
    double m_SurfaceHeight = 0;
    int32_t m_RenderingWidth = 0; // the rendering surface last made
    int32_t m_RenderingHeight = 0;
    double m_ContentScale = 1.0;

    uint64_t m_EngineFrames = 0;
    uint64_t statusBarOrientationMask = 0;
    bool m_HomeIndicatorHiddenShown = false;
    int32_t m_DeferredEdgesShown = 0;
    bool m_RenderingApiSelected = false;
    std::function<void()> m_ShouldAttachRenderDelegate;
};

// The single controller, while one exists.
RederAppController* GetAppController();

// The main display's surface made again with the parameters the host wants: the render delegate
// may change them first and hears of the new surface after the engine has it.
// The system idle timer (screen sleep) of the application's view; -1: no application yet.
void HostSetIdleTimerDisabled(bool disabled);
int HostIsIdleTimerDisabled();
void RecreateMainDisplaySurface(RenderingSurfaceParams params);
// What the player wants of the main surface: size, samples, colour space, depth.
RenderingSurfaceParams MainDisplaySurfaceParams();

// Engine to host.
void HostNotifyFramerateChange(int32_t framesPerSecond);
void HostQuitApplication();
void HostDestroyDisplayLink();
int HostContentOrientation();
// The screen's scale: its native scale (1 when that is not a number or 0), unless the target pixel
// density asks for another (PlayerTargetSurfaceScale).
double ScreenScaleOf(double nativeScale);
