#include "platform/linux/player/PlayerHost.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxPlayerDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/textures/ScreenManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/input/InputManager.h"
#include "engine/player/PlayerDisplays.h"
#include "engine/player/PlayerExit.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/FirstSceneLoad.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/splash/PlayerSplash.h"
#include "platform/ios/display/SplashScreen.h"
#include "engine/core/random/RandomState.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/bindings/ScriptingRandom.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "platform/linux/audio/LiveAudioOutput.h"
#include "platform/linux/wwise/AkStandIn.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/player/PlayerSettings.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/crash/CrashReportingService.h"
#include "engine/analytics/AnalyticsTime.h"
#include "engine/analytics/DeviceInfoEvent.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/core/system/HostFacts.h"
#include "platform/ios/app/AppNotifications.h"
#include "platform/ios/app/CrashReporting.h"
#include "platform/linux/fmod/FMODStandIn.h"
#include "platform/linux/player/PlayerFonts.h"
#include "platform/ios/app/GLESContext.h"
#include "platform/ios/app/HostLog.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/PlayerViewSettings.h"
#include "platform/ios/app/RealtimeClock.h"
#include "platform/ios/app/RederAppController.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/app/SystemVersionFlags.h"
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/display/DebugAlert.h"
#include "platform/ios/display/DisplayHooks.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/input/FullScreenMovieRequests.h"
#include "platform/ios/input/BuildFeatureSettings.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/HardwareKeyboard.h"
#include "platform/ios/input/NewInputIOS.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "platform/ios/input/TouchInput.h"
#include "engine/input/HostScreenRequests.h"
#include "platform/linux/input/InputDriver.h"
#include "platform/linux/defaults/JsonUserDefaults.h"
#include "platform/linux/device/DeviceInfo.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/host/HostClock.h"
#include "platform/linux/host/NotificationCenter.h"
#include "engine/video/avf/VideoTextureCache.h"
#include "engine/video/webm/VideoClipPlayback.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/paths/HostPaths.h"
#include "platform/linux/player/HostDisplays.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/MainView.h"
#include "platform/linux/cloudkit/CloudKit.h"
#include "platform/linux/foundation/BundleResourceRequest.h"
#include "platform/linux/player/FullScreenVideoHost.h"
#include "platform/linux/player/PlayerGame.h"
#include "platform/linux/player/StartupSteps.h"
#include "platform/linux/player/HostVideoPlayer.h"
#include "platform/linux/player/HostVideoView.h"
#include "platform/linux/player/HostFullScreenMovie.h"
#include "platform/linux/player/HostMediaLoader.h"
#include "platform/linux/player/RectTrace.h"
#include "engine/objects/ScriptMessageQueue.h"
#if REDER_HAS_WINDOW
#include "platform/linux/player/PlayerWindow.h"
#include "platform/linux/device/NetworkReachability.h"
#include "platform/linux/gamekit/GameKitStandIn.h"
#endif

namespace
{
uint64_t WallNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// A path (the bundle's) as an absolute path without a trailing '/', so that what the engine prints
// and keeps does not depend on the working directory.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
    if (error)
        return path;
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

// The line of a --audio-out file the sound kit could not write, and true; false while all is well.
bool ReportAudioOutFailure(const HostOptions& options)
{
    std::string& error = fmodstandin::GetHostSettings().wavError;
    if (error.empty())
        return false;
    std::fprintf(stderr, "reder-player: cannot write %s: %s\n", options.audioOutPath.c_str(), error.c_str());
    error.clear();
    return true;
}

// The API the host can create for the back end asked for; the null device is no API.
int32_t RequestedApi(HostGraphicsBackend backend)
{
    switch (backend)
    {
    case HostGraphicsBackend::Null:
        break;
    case HostGraphicsBackend::GLES3:
        return apiOpenGLES3;
    case HostGraphicsBackend::GLES2:
        return apiOpenGLES2;
    case HostGraphicsBackend::Metal:
        return apiMetal;
    }
    return apiNone;
}

// A name from data used as a file name: one plain path component.
bool IsPlainPathComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The engine keeps the argument array for the whole process: "<program> <engine arguments>".
struct EngineCommandLine
{
    std::vector<std::string> texts;
    std::vector<char*> arguments;
};

EngineCommandLine& StoreEngineCommandLine(const char* programName, const std::vector<std::string>& engineArguments)
{
    static EngineCommandLine s_CommandLine;
    s_CommandLine.texts.assign(1, programName);
    s_CommandLine.texts.insert(s_CommandLine.texts.end(), engineArguments.begin(), engineArguments.end());
    s_CommandLine.arguments.clear();
    for (std::string& text : s_CommandLine.texts)
        s_CommandLine.arguments.push_back(text.data());
    s_CommandLine.arguments.push_back(nullptr);
    StoreCommandLine(int32_t(s_CommandLine.texts.size()), s_CommandLine.arguments.data());
    return s_CommandLine;
}
} // namespace

// The engine as the application controller drives it.
class EnginePlayer final : public PlayerEngine
{
public:
    explicit EnginePlayer(PlayerHost& host) : m_Host(host) {}

    bool PlayerStartNoGraphics(const char*) override
    {
        if (!PlayerStartScripting(m_Host.m_Lists, m_Host.m_DataFolder.c_str()))
            return m_Host.Fail("scripting runtime intialization failed");
        MarkStartupStep("scripting runtime and assemblies");
        MountAssetCatalogFileSystem();
        if (!PlayerInitEngineNoGraphics(m_Host.m_DataFolder.c_str(), m_Host.m_BundlePath.c_str()))
            return m_Host.Fail("engine intialization failed");
        MarkStartupStep("engine without graphics, early managers");
        if (IsPlayerExitRequested())
            return false;
        ApplyStartupOrientationSettings();
        KeyboardDelegate::Initialize();
        return true;
    }
    bool PlayerStartGraphics(int32_t api) override
    {
        if (InitializeGfxDevice(api) == nullptr)
            return m_Host.Fail("gfx device intialization failed");
        MarkStartupStep("graphics device");
        if (!PlayerInitEngineGraphics())
            return m_Host.Fail("gfx intialization failed");
        // Frames of a lower resolution reach the screen through this texture; it lives from here on.
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->GetLowerResBlitTexture();
        MarkStartupStep("engine graphics, remaining managers");
        m_Host.m_Displays->StartGraphics(api);
        InitializeInputBackends();
        // The sensors feed only the legacy input; a game on the new input system alone reads none.
        const PlayerSettings* settings = FindPlayerSettings();
        if (settings == nullptr || !settings->disableOldInputManagerSupport)
            HostStartMotionSensors();
        MarkStartupStep("displays and input");
        return !IsPlayerExitRequested();
    }
    // At once when the player settings show no splash; else in the background, its activation
    // held back until the splash fades.
    void PlayerLoadFirstScene() override
    {
        GetGlobalCallbacks().afterSceneAwake.RegisterCallback(&PlayerHost::CountSceneLoad, &m_Host);
        GetGlobalCallbacks().sceneFileMissing.RegisterCallback(&PlayerHost::NoteMissingSceneFile, &m_Host);
        // Scripts of the first scene find the displays already listed.
        SendPlayerDisplayListToScripts(false);
        StartPlayerSplash();
        if (!IsPlayerSplashEnabled())
        {
            ::LoadFirstScene(false);
            FirstSceneIn();
            StartDeviceStatsTimer();
            MarkStartupStep("first scene");
            return;
        }
        m_FirstLoad = ::LoadFirstScene(true);
        if (m_FirstLoad == nullptr)
        {
            // Nothing to wait for: the frames run the (empty) world once the splash is over.
            FirstSceneIn();
            StartDeviceStatsTimer();
            return;
        }
        m_FirstLoad->SetActivationAllowed(false);
        StartDeviceStatsTimer();
        MarkStartupStep("first scene's load begun, the splash");
    }
    // From here on the device's statistics timer runs (nothing stops it) and the device proxy
    // tracks its surfaces' contents.
    void StartDeviceStatsTimer()
    {
        if (GfxDevice* device = GetGfxDevice())
            device->BeginFrameStats();
    }
    // Sensors, then touches (with the touch-driven mouse and the pads); the first frame starts
    // from a clean touch table. Nothing while the splash shows.
    void PlayerUpdateInput() override
    {
        if (!IsPlayerSplashFinished())
            return;
        if (!m_Host.m_InputReset)
        {
            m_Host.m_InputReset = true;
            ResetTouchInput();
        }
        HostUpdateGyroAndMotion();
        HostUpdateAccelerometer();
        UpdateTouchesForFrame();
    }
    // Until the first scene is in, loading frames: its load advances, and once the splash fades
    // the scene may activate.
    void PlayerLoopStep() override
    {
        SetIsNormalFrameUpdate(true);
        SetBatchModeFlag(false);
        if (firstSceneLoaded)
        {
            PlayerLoop();
            return;
        }
        if (IsPlayerSplashFadingOrDone() && !m_FirstLoad->GetActivationAllowed())
        {
            m_FirstLoad->SetActivationAllowed(true);
            SplashScreenSceneLoadTimer(true);
        }
        UpdateScenePreloading();
        // A fixed-step run plays the same frames on a busy machine: once the scene may come in,
        // its frames wait for the background load instead of racing it.
        while (m_Host.m_Options.fixedStepFPS != 0 && m_FirstLoad->GetActivationAllowed() && !m_FirstLoad->IsDone())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            UpdateScenePreloading();
        }
        if (m_FirstLoad->GetActivationAllowed() && m_FirstLoad->IsDone())
        {
            m_FirstLoad->Release();
            m_FirstLoad = nullptr;
            SplashScreenSceneLoadTimer(false);
            FirstSceneIn();
            PlayerLoop();
            return;
        }
        PlayerLoadingFrame(true);
    }
    int32_t GetQuitRequest(int32_t& exitCode) override
    {
        const InputManager* input = GetInputManager();
        if (input == nullptr || !(input->ShouldQuit() || input->ShouldStopDisplayLink()))
            return 0;
        // Read before the quit sequence resets it.
        exitCode = input->GetExitCode();
        return input->ShouldQuit() ? 1 : 2;
    }
    void PlayerCleanup() override
    {
        if (m_CleanedUp)
            return;
        m_CleanedUp = true;
        GetGlobalCallbacks().afterSceneAwake.UnregisterCallback(&PlayerHost::CountSceneLoad, &m_Host);
        GetGlobalCallbacks().sceneFileMissing.UnregisterCallback(&PlayerHost::NoteMissingSceneFile, &m_Host);
        // The last frames reach the displays (and the frame dump) before they go.
        FinishPresents();
        // Its textures and materials go before the engine's objects do.
        m_Host.m_VideoView.reset();
        // A first scene still loading is unloaded by the quit.
        if (m_FirstLoad != nullptr)
            m_FirstLoad->Release();
        m_FirstLoad = nullptr;
        StopPlayerSplash();
        PlayerQuit(true);
        ShutdownInputBackends();
        HostStopMotionSensors();
        m_Host.m_Displays->Release();
        DestroyGfxDevice();
    }
    // Every refresh, paused or not: hardware keys whose presses stopped are released. The engine
    // queues no host requests yet (home indicator, deferred gestures).
    void AfterFrame() override
    {
        processKeyboard();
        PlayerAfterFrame();
    }
    // The splash's timing stops with the player.
    void Pause(int pause) override
    {
        RederPause(pause);
        SetPlayerSplashPaused(pause != 0);
    }
    int IsPaused() override { return RederIsPaused(); }
    void WillPause() override { PlayerWillPause(); }
    void WillResume() override { PlayerWillResume(); }
    int KeepRunningWhenInactive() override { return PlayerKeepRunningWhenInactive(); }
    void SetFocus(int focused) override { PlayerSetFocus(focused); }
    void LowMemory() override { PlayerLowMemory(); }
    void FinishPresents() override
    {
        if (GfxDevice* device = GetGfxDevice())
            device->SubmitAndWait();
    }

private:
    void FirstSceneIn()
    {
        firstSceneLoaded = true;
        dynamic_array<Object*> objects(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), objects, false);
        m_Host.m_Summary.objectsLoaded = objects.size();
    }

    PlayerHost& m_Host;
    bool m_CleanedUp = false;
    bool firstSceneLoaded = false;
    LoadSceneOperation* m_FirstLoad = nullptr; // the first scene's load while the splash shows
};

namespace
{
// The sound kit mixes one step of this clock per update when time is stepped.
FixedStepHostClock* s_AudioStepClock = nullptr;

uint32_t AudioStepFramesPerSecond()
{
    return s_AudioStepClock != nullptr ? s_AudioStepClock->GetFramesPerSecond() : 0;
}

uint64_t AudioStepNanoseconds()
{
    return s_AudioStepClock != nullptr ? s_AudioStepClock->GetNanoseconds() : 0;
}
} // namespace

PlayerHost::PlayerHost(const char* programName, const HostOptions& options, const PlayerProgramLists& lists)
    : m_ProgramName(programName), m_Options(options), m_Lists(lists), m_BundlePath(AbsolutePath(options.bundlePath)),
      m_DataFolder(m_BundlePath + "/Data"), m_CreatedNanoseconds(WallNanoseconds())
{
    // The engine works in the data folder: a relative dump folder names one from where the player started.
    if (!options.dumpFramesPath.empty())
        m_DumpFramesPath = AbsolutePath(options.dumpFramesPath);
    if (options.UsesFixedStep())
        m_Clock.reset(new FixedStepHostClock(options.GetFixedStepFPS()));
    else
        m_Clock.reset(new RealHostClock());
    // Sound: stepped with the clock (real time in a window), into a WAV file when asked; the
    // player keeps no capture of the mix.
    fmodstandin::HostSettings& audio = fmodstandin::GetHostSettings();
    s_AudioStepClock = dynamic_cast<FixedStepHostClock*>(m_Clock.get());
    audio.fixedStepFPS = AudioStepFramesPerSecond();
    audio.stepFPS = s_AudioStepClock != nullptr ? &AudioStepFramesPerSecond : nullptr;
    audio.stepNanoseconds = s_AudioStepClock != nullptr ? &AudioStepNanoseconds : nullptr;
    audio.wavPath = options.audioOutPath.empty() ? std::string() : AbsolutePath(options.audioOutPath);
    audio.wavError.clear();
    audio.wavOpened = false;
    audio.captureLimitFrames = 0;
    audio.mixOtherKit = &AK::MixVoices;   // the bank-based kit's voices join the mix
    // Live output in a window: the mix also plays through the sound device, in real time.
    audio.makeLiveOutput = nullptr;
    if (options.UsesLiveAudio())
        audio.makeLiveOutput = [device = options.audioDevice] { return MakeLiveAudioOutput(device); };
    else if (options.window)
        PlatformLog("audio: live output is off (--audio none); playing silently\n");
}

PlayerHost::~PlayerHost()
{
    s_AudioStepClock = nullptr;
    fmodstandin::GetHostSettings().stepFPS = nullptr;
    fmodstandin::GetHostSettings().stepNanoseconds = nullptr;
    fmodstandin::GetHostSettings().makeLiveOutput = nullptr;
    fmodstandin::GetHostSettings().mixOtherKit = nullptr;
    if (HostMainView() == m_View.get())
        SetHostMainView(nullptr);
    SetFullScreenVideoHost({});
    SetFullScreenMoviePlayer({});
    AVFoundationSetClock(nullptr);
    SetAVFoundationMediaLoaderMaker(nullptr);
    SetVideoTextureCachePlatform(nullptr);
    GetMainRunLoop().Reset();
    m_Displays.reset();
    m_Controller.reset();
    if (&GetClock() == m_Clock.get())
        SetClock(nullptr);
}

bool PlayerHost::Fail(const char* line)
{
    PrintConsole("   %s\n", line);
    return false;
}

// One file per application in the preferences folder, named after the application's identifier
// when that is a plain file name.
void PlayerHost::LoadUserDefaults()
{
    std::string name = GetApplicationIdentifier();
    if (!IsPlainPathComponent(name))
        name = "com.reder.player";
    const std::string path = std::string(HostLibraryPath()) + "/" + name + ".json";
    std::string message;
    const bool loaded = GetHostJsonUserDefaults().Load(path, message);
    if (!loaded)
        ErrorString(message.c_str());
    else if (!message.empty())
        WarningString(message.c_str());
}

namespace
{
// A crash report carries the host's application facts and the analytics device queries.
void FillPlayerCrashReportDeviceFields(CrashReportDeviceFields& fields)
{
    FillCrashReportDeviceFields(fields);
    FillAnalyticsCrashReportFields(fields);
}

// A crash leaves a report for the next run. Sanitizer builds keep their own signal handlers,
// whose reports matter more there.
void SetUpCrashCapture()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return;
#endif
#endif
    SetUpCrashReporting();
    GetCrashReportingService().SetPendingCrashSource(&LoadPendingCrashReport);
    GetCrashReportingService().SetDeviceSource(&FillPlayerCrashReportDeviceFields);
    GetCrashReportingService().SetClientTimestampSource(&CurrentTimeMilliseconds);
    GetCrashReportingService().RegisterEngineCallbacks();
}
} // namespace

namespace
{
// The seed's words follow one another as the scripting generator's own seeding of lanes does.
void SeedStepRunRandom(RandomState& state)
{
    constexpr uint32_t kStepRunSeed = 1;
    state.x = kStepRunSeed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}
} // namespace

bool PlayerHost::Start()
{
    // Every engine and managed clock reads the host's clock, so a fixed-step run is deterministic.
    SetClock(m_Clock.get());
    // Clip playbacks then wait for the decode of each due frame instead of skipping.
    VideoClipPlayback::SetWaitForDueFrames(m_Options.fixedStepFPS != 0);
    PlayerInitStartupTime();
    HostOptions paths = m_Options;
    paths.bundlePath = m_BundlePath;
    ApplyHostPathOptions(paths);
    SetUpCrashCapture();
    ApplyBuildFeatureSettings();
    InitSystemVersionFlags(HostSystemVersion());
    // Under a debugger the engine's own console output stays.
    InstallPlatformLogHandlerUnlessDebugged();
    ApplyHostNetworkOptions(m_Options);
    GameKitStandIn::ApplyHostOption(m_Options.gamekit);
    SetScriptedReachability(m_Options.reachability);
    // A stepped run waits for its requests each frame, so it prints the same lines every time.
    SetWebRequestSettleSeconds(m_Options.UsesFixedStep() ? 10.0 : 0.0);
    InstallPlayerFonts(m_Options);
    SetHostAbortOnScriptException(m_Options.abortOnScriptException);

    // Command line and boot configuration, then the engine runtime.
    EngineCommandLine& commandLine = StoreEngineCommandLine(m_ProgramName.c_str(), m_Options.engineArguments);
    m_ArgumentCount = commandLine.texts.size();
    m_Arguments = commandLine.arguments.data();
    // The engine argument -memorylabels counts the bytes each memory label holds from here on;
    // the exit summary then lists them.
    if (HasCommandLineSwitch(core::string("memorylabels")))
        StartMemoryLabelUsage();
    LogVersionBanner();
    LoadBootConfigAtStartup(m_BundlePath.c_str(), int32_t(m_ArgumentCount), m_Arguments);
    InitializeEngineRuntime();
    MarkStartupStep("engine runtime");
    // The game's random choices (a creature's shots, a picked animation) start from one seed in a
    // stepped run, so that it plays the same way every time; otherwise from the system's entropy.
    // The engine's generator exists once the runtime is up.
    if (m_Options.UsesFixedStep())
        SeedStepRunRandom(GetScriptingRand());
    PlatformLog("-> registered mono modules %p\n", static_cast<const void*>(&m_Lists));
    LoadUserDefaults();
    std::signal(SIGPIPE, SIG_IGN);

    PlayerHostHooks hooks{};
    hooks.showDebugAlert = &ShowDebugAlertOnStandardInput;
    hooks.notifyFramerateChange = &HostNotifyFramerateChange;
    hooks.deliverPendingHostEvents = &DeliverPendingHostEvents;
    hooks.savePlayerPreferences = [] { SynchronizeUserDefaults(); };
    hooks.resetTouchState = &ResetTouchInput;
    InstallDisplayHooks(hooks);
    SetPlayerHostHooks(hooks);
    SetHostJoystickNameSource(&HostGetJoystickNames);
    RederEngine::Analytics::AnalyticsSensorHooks sensors;
    sensors.isGyroAvailable = &IsGyroAvailable;
    sensors.capabilityStub = &HostCapabilityStub;
    sensors.multipleTouchEnabled = &IsMultiTouchEnabled;
    RederEngine::Analytics::SetAnalyticsSensorHooks(sensors);
    InstallScreenManagerIPhone();

    m_View.reset(new HostView(GetHostDeviceProfile()));
    // A window renders the pixels it shows, never more than the device's own; frames that are
    // dumped keep the device's size. --render-scale asks for another.
    const double windowScale = m_Window != nullptr && m_DumpFramesPath.empty() ? m_Window->GetScale() : m_View->GetNativeScale();
    m_View->SetContentScale(m_Options.renderScale > 0.0 ? m_Options.renderScale : std::min(m_View->GetNativeScale(), windowScale));
    // The native plug-ins read the main view and answer through the engine's script messages.
    SetHostMainView(m_View.get());
    SetPlayerPluginAnswerSink(&SendMessageToScriptObject);
    // Cloud records stay on disk between runs, in the documents folder.
    CloudKitSetStorageFolder(std::string(HostDocumentsPath()) + "/CloudKit");
    // The game's stores keep their files in the persistent data and caches folders; its class
    // library reads and writes below the folders allowed here only.
    RuntimeAllowFileFolder(HostDocumentsPath());
    RuntimeAllowFileFolder(HostCachesPath());
    // Cut-scenes: the least host video player, timed by the host clock.
    FullScreenVideoHost video;
    video.makePlayer = [] { return std::unique_ptr<FullScreenVideoHostPlayer>(new HostVideoPlayer()); };
    video.postToMainLoop = [](std::function<void()> work) { GetMainRunLoop().PostToMainQueue(nullptr, std::move(work)); };
    video.nowSeconds = [] { return GetClock().GetSeconds(); };
    // Ticks go on while a clip holds the engine paused (the sound with them), so the trace says
    // at which ticks it stops and resumes: the game's frames stand still in between.
    video.pause = [this](int32_t pause) {
        std::printf("-> video %s the player at tick %llu\n", pause != 0 ? "pauses" : "resumes", static_cast<unsigned long long>(m_Summary.frames));
        RederPause(pause);
    };
    video.isPaused = [] { return int32_t(RederIsPaused()); };
    video.bundlePath = m_BundlePath;
    video.rootWidth = float(m_View->GetWidth());
    video.rootHeight = float(m_View->GetHeight());
    SetFullScreenVideoHost(std::move(video));
    // The media kit's players keep the host clock's time; the platform playback loads through it.
    AVFoundationSetClock([] { return GetClock().GetSeconds(); });
    SetAVFoundationMediaLoaderMaker([](bool hasSplitAlpha) -> AVFoundationMediaLoader* { return new HostMediaLoader(hasSplitAlpha); });
    SetVideoTextureCachePlatform(&HostVideoTextureCachePlatform());
    // The handheld full-screen movie plays through the same host player.
    SetFullScreenMoviePlayer({&PlayHostFullScreenMovie, &IsHostFullScreenMoviePlaying});
    m_MainView.reset(new UIView());
    m_MainView->boundsWidth = m_View->GetWidth();
    m_MainView->boundsHeight = m_View->GetHeight();
    SetTouchMainView(m_MainView.get());
    InputDriver::Targets targets;
    targets.touches = [](const UITouchSet& changed, const UITouchSet& all) {
        // The video views over the game take the touches that begin on them; the game sees the
        // others only.
        UITouchSet game;
        for (const UITouchRef& touch : changed)
            if (!HostVideoTouch(*touch))
                game.push_back(touch);
        if (!game.empty() || changed.empty())
            PlayerTouchesBegan(game, all);
    };
    targets.keyCommand = [](const UIKeyCommand& command) {
        // The view offers its key commands only while the on-screen keyboard is not editing.
        if (!RederViewKeyCommands().empty())
            RederViewHandleCommand(command);
    };
    targets.typeText = [](const std::u16string& text) {
        if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing(); keyboard != nullptr && keyboard->active())
            keyboard->typeText(text);
    };
    targets.finishKeyboard = [](bool done) {
        if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
            done ? keyboard->textInputDone() : keyboard->textInputCancel();
    };
    targets.now = [] { return GetClock().GetSeconds(); };
    targets.padsChanged = &NewInputSyncGameControllers;
    m_InputDriver.reset(new InputDriver(*m_MainView, std::move(targets)));
    m_Engine.reset(new EnginePlayer(*this));
    m_Controller.reset(new RederAppController(*m_Engine, *m_View, m_BundlePath.c_str(), RequestedApi(m_Options.graphics)));
    m_Controller->SetFullScreenMovieHooks(&IsHostFullScreenMoviePlaying, &HostFullScreenMovieTryResume);
    HostDisplays::FrameViewer viewer;
    HostDisplays::FrameViewerSize viewerSize;
#if REDER_HAS_WINDOW
    if (m_Window != nullptr)
    {
        viewer = [window = m_Window.get()](const uint8_t* rgba, uint32_t width, uint32_t height) { window->TakeFrame(rgba, width, height); };
        viewerSize = [window = m_Window.get()](uint32_t, uint32_t, uint32_t& shownWidth, uint32_t& shownHeight) { window->ShownSize(shownWidth, shownHeight); };
    }
#endif
    m_Displays.reset(new HostDisplays(*m_View, *m_Controller, m_DumpFramesPath, m_Options.dumpFramesAt, std::move(viewer), m_Options.dumpHeldFramesAt,
                                      std::move(viewerSize)));
#if REDER_HAS_WINDOW
    m_Displays->SetWindow(m_Window.get());
    if (m_Window != nullptr)
        m_Displays->SetViewerMemory([window = m_Window.get()](uint32_t width, uint32_t height, bool& bgra) { return window->FrameMemory(width, height, bgra); },
                                    [window = m_Window.get()](uint32_t width, uint32_t height) { window->FrameRead(width, height); });
#endif
    if (m_Options.graphics != HostGraphicsBackend::Null)
        m_VideoView.reset(new HostVideoView());
    // Frames follow the rate the host selects unless --fixed-step holds it: the headless clock
    // steps by it, a window waits for it.
    m_FramesPerSecond = m_Options.fixedStepFPS != 0 ? m_Options.fixedStepFPS : uint32_t(std::max(GetHostDeviceProfile().maxFramesPerSecond, 1));
    if (m_Options.fixedStepFPS == 0)
    {
        FixedStepHostClock* fixed = dynamic_cast<FixedStepHostClock*>(m_Clock.get());
        m_Controller->SetFrameRateListener([this, fixed](int32_t fps) {
            m_FramesPerSecond = uint32_t(std::max(fps, 1));
            if (fixed != nullptr)
                fixed->SetFramesPerSecond(uint32_t(fps));
        });
    }

    MarkStartupStep("host services, view, input and controller");
    if (!m_Controller->DidFinishLaunching())
        return false;
#if REDER_HAS_WINDOW
    // The launch image stands in the window from when the displays show it until the first frame.
    if (m_Window != nullptr && SplashScreen::Instance() != nullptr)
        m_Window->ShowLaunchImage(SplashScreen::Instance()->GetImagePaths());
#endif
    m_Controller->DidBecomeActive();
    // The run loop's first turn runs what the activation scheduled: graphics and the first scene.
    if (!m_Controller->RunScheduled())
        return false;
    // --dump-frames writes the frames of the player's ticks: the frame start-up presents is not one.
    m_Engine->FinishPresents();
    m_Displays->StartFrameDump();
    MarkStartupStep("started");
#if REDER_HAS_WINDOW
    if (m_Window != nullptr)
        m_Window->GetWindow().SetTitle(GetProductName().c_str());
#endif
    return true;
}

void PlayerHost::AttachWindow(std::unique_ptr<PlayerWindow> window)
{
    m_Window = std::move(window);
}

void PlayerHost::SettleWindow()
{
#if REDER_HAS_WINDOW
    if (m_Window == nullptr)
        return;
    m_Engine->FinishPresents();
    m_Window->ShowNewestFrame();
#endif
}

bool PlayerHost::StopRequested() const
{
    if (m_QuitEventSeen || IsPlayerExitRequested())
        return true;
#if REDER_HAS_WINDOW
    if (m_Window != nullptr && m_Window->IsClosed())
        return true;
#endif
    return m_Controller->IsExitRequested() || !m_Controller->HasDisplayLink();
}

void PlayerHost::RunFrame()
{
    const uint64_t begin = WallNanoseconds();
    m_Input.DeliverFrame(m_Summary.frames, *this);
    if (m_QuitEventSeen)
        return;
#if REDER_HAS_WINDOW
    if (m_Window != nullptr)
    {
        m_Window->DeliverEvents(*m_InputDriver, *m_Controller, *m_View);
        if (m_Window->IsClosed())
            return;
    }
#endif
    // Resigning (or going to the background) stops the live sound; becoming active plays it again.
    SetLiveAudioPaused(m_Controller->IsInactive());
    // The run loop's turn: the input that waits, then what was posted to the main queue.
    GetMainRunLoop().RunTurn();
    // The platform services' own queues: cloud completions, one on-demand loading step, and the
    // end of cut-scenes whose clip has run out.
    CloudKitRunCompletions();
    OnDemandResourcesStep();
    HostVideoPlayer::TickAll();
    m_Clock->Tick();
    m_Controller->repaintDisplayLink();
    PresentHeldVideoFrame();
    PrintTracedAxes(m_Summary.frames);
    if (const ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr)
        PrintTracedRects(m_Options.traceRects, m_Summary.frames, float(screen->GetHeight()));
    PrintTracedSound();
    // A slow machine's frames, for tests: they end on a schedule of their own at the throttled
    // rate (one that started past its turn starts the schedule again), and the time slept
    // counts as the frame's own.
    if (m_Options.throttleFPS != 0)
    {
        const uint64_t step = 1000000000ull / m_Options.throttleFPS;
        m_ThrottledUntil = m_ThrottledUntil != 0 && m_ThrottledUntil + step >= begin ? m_ThrottledUntil + step : begin + step;
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(m_ThrottledUntil)));
    }
    const uint64_t end = WallNanoseconds();
#if REDER_HAS_WINDOW
    // Waiting for the next frame's time is not the frame's own time.
    if (m_Window != nullptr)
    {
        m_Window->FinishFrame(m_Options.paceFPS >= 0 ? uint32_t(m_Options.paceFPS) : m_FramesPerSecond);
        PrintFrameRate(m_Summary.frames + 1, false);
    }
#endif

    m_FrameNanoseconds += end - begin;
    ++m_Summary.frames;
    m_Summary.meanFrameSeconds = double(m_FrameNanoseconds) * 1e-9 / double(m_Summary.frames);
    if (m_Summary.frames == 1)
    {
        m_Summary.startupSeconds = double(end - m_CreatedNanoseconds) * 1e-9;
        MarkStartupStep("first frame");
    }
}

namespace
{
// The handheld call's full-screen movie: its picture over its background colour.
bool HandheldMovieShown(FullScreenVideoShownView& view)
{
    std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie();
    const AVPlayerViewController* controller = movie != nullptr ? movie->videoViewController() : nullptr;
    if (controller == nullptr || !controller->presented || controller->dismissed || movie->videoPlayer() == nullptr)
        return false;
    view.player = movie->videoPlayer();
    view.gravity = controller->videoGravity;
    std::copy(controller->backgroundColor, controller->backgroundColor + 4, view.backgroundColor);
    return true;
}
} // namespace

void PlayerHost::PresentHeldVideoFrame()
{
    FullScreenVideoShownView view;
    GfxDevice* device = GetGfxDevice();
    if (m_VideoView == nullptr || device == nullptr || !RederIsPaused() || m_Controller->IsInactive() || !m_Controller->HasDisplayLink() ||
        !(FullScreenVideoShown(view) || HandheldMovieShown(view)))
        return;
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    {
        GLESFrameContext context(RederSelectedRenderingAPI());
        SetBackBufferActive(*device);
        if (!device->IsInsideFrame())
            device->BeginFrame();
        m_VideoView->Draw(view, screen->GetWidth(), screen->GetHeight(), float(m_View->GetScale()));
        device->EndFrame();
        m_Displays->HoldFrames(true);
        PresentFrame();
    }
    m_Engine->FinishPresents();
    m_Displays->HoldFrames(false);
}

void PlayerHost::CountSceneLoad(void* host, int32_t scene, AwakeAfterLoadQueue& queues, int32_t)
{
    PlayerHost& self = *static_cast<PlayerHost*>(host);
    if (self.m_DamagedScenes.erase(scene) != 0)
        ++self.m_Summary.scenesFailed;
    else
        self.m_Summary.sceneObjects.push_back(queues.GetCount());
}

void PlayerHost::NoteMissingSceneFile(void* host, const SceneRecord& scene, const char* file)
{
    static_cast<PlayerHost*>(host)->m_DamagedScenes.insert(scene.GetHandle());
    // The engine reports a level file it could not open; every scene of a build has its shared
    // assets, so one that is not there is damage too.
    if (std::strcmp(scene.GetSharedAssetsFile().c_str(), file) == 0)
        std::fprintf(stderr, "reder-player: the shared-assets file '%s' of scene '%s' could not be opened\n", file, scene.GetPath().c_str());
}

// --show-fps: the rate every two seconds, and at the end the rate of the frames since the last line.
void PlayerHost::PrintFrameRate(uint64_t upToFrame, bool last)
{
#if REDER_HAS_WINDOW
    double rate = 0, seconds = 0;
    uint64_t frames = 0;
    if (m_Window != nullptr && m_Options.showFps && m_Window->TakeFrameRate(rate, frames, seconds, last))
        std::printf("fps %.1f: %llu frames in %.2f s up to frame %llu\n", rate, static_cast<unsigned long long>(frames), seconds,
                    static_cast<unsigned long long>(upToFrame));
#else
    (void)upToFrame;
    (void)last;
#endif
}

int PlayerHost::Stop()
{
    PrintFrameRate(m_Summary.frames, true);
    int status = 0;
    if (IsPlayerExitRequested())
        status = int(GetRequestedPlayerExitStatus());
    else if (m_Controller != nullptr && m_Controller->IsExitRequested())
        status = int(m_Controller->GetExitCode());
    if (m_Controller != nullptr && !m_Controller->IsTerminated() && !m_Controller->IsExitRequested())
        m_Controller->WillTerminate();
    if (m_Engine != nullptr)
        m_Engine->PlayerCleanup();
    else
    {
        PlayerQuit(true);
        DestroyGfxDevice();
    }
    CleanupEngineRuntime();
    UninstallPlayerFonts();
    SetPlayerHostHooks(PlayerHostHooks{});
    SetHostJoystickNameSource(nullptr);
    RederEngine::Analytics::SetAnalyticsSensorHooks({});
    SetTouchMainView(nullptr);
    PlayerSetLogHandler(nullptr, nullptr);
    GetMainRunLoop().Reset();
    SetClock(nullptr);
    MarkStartupStep("clean-up");
    return status;
}

void PlayerHost::Deliver(const ScriptedEvent& event)
{
    RederAppController& controller = *m_Controller;
    switch (event.kind)
    {
    case ScriptedEventKind::Resign:
        controller.WillResignActive();
        break;
    case ScriptedEventKind::Activate:
        controller.DidBecomeActive();
        break;
    case ScriptedEventKind::Background:
        controller.DidEnterBackground();
        break;
    case ScriptedEventKind::Foreground:
        controller.WillEnterForeground();
        break;
    case ScriptedEventKind::LowMemory:
        controller.DidReceiveMemoryWarning();
        break;
    case ScriptedEventKind::Rotate:
        controller.DeviceOrientationChanged(event.orientation);
        break;
    case ScriptedEventKind::Quit:
        m_QuitEventSeen = true;
        break;
    case ScriptedEventKind::OpenURL:
        controller.OpenURL(event.text.c_str(), event.source.empty() ? nullptr : event.source.c_str(), nullptr);
        break;
    case ScriptedEventKind::LocalNotification:
        controller.DidReceiveLocalNotification(LocalNotification{event.text});
        break;
    case ScriptedEventKind::Touch:
    case ScriptedEventKind::Key:
    case ScriptedEventKind::Press:
    case ScriptedEventKind::Pad:
    case ScriptedEventKind::Accel:
    case ScriptedEventKind::Keyboard:
    case ScriptedEventKind::Gyro:
    case ScriptedEventKind::Motion:
        // Input waits in the run loop until the host accepts it.
        GetMainRunLoop().PostInput([this, event] { DeliverInput(event); });
        break;
    }
}

void PlayerHost::DeliverInput(const ScriptedEvent& event)
{
    InputDriver& driver = *m_InputDriver;
    bool delivered = true;
    switch (event.kind)
    {
    case ScriptedEventKind::Touch:
        driver.Touch(event.touchId, int32_t(event.phase), event.x, event.y, event.touchType);
        break;
    case ScriptedEventKind::Key:
        PlayerSetKeyState(event.keyCode, event.keyDown);
        break;
    case ScriptedEventKind::Press:
        delivered = driver.Press(event.text, event.source);
        break;
    case ScriptedEventKind::Pad:
        if (event.action == "connect")
            driver.ConnectPad(event.pad, event.name == "extended", event.text);
        else if (event.action == "disconnect")
            driver.DisconnectPad(event.pad);
        else if (event.action == "pause")
            delivered = driver.PadPause(event.pad);
        else if (event.action == "stick")
            delivered = driver.PadStick(event.pad, event.name == "left", event.x, event.y);
        else
            delivered = driver.PadButton(event.pad, event.name, event.keyDown, event.value);
        break;
    case ScriptedEventKind::Accel:
        driver.Accelerate(event.x, event.y, event.z);
        break;
    case ScriptedEventKind::Gyro:
        driver.RotateGyro(event.x, event.y, event.z);
        break;
    case ScriptedEventKind::Motion:
        driver.MoveDevice(event.motion, event.motion + 3, event.motion + 6);
        break;
    case ScriptedEventKind::Keyboard:
        if (event.action == "text")
            driver.TypeKeyboardText(event.text);
        else
            driver.FinishKeyboard(event.action == "done");
        break;
    default:
        break;
    }
    if (!delivered)
        std::fprintf(stderr, "reder-player: input script event of frame %llu names no key, pad or button it can reach\n",
                     static_cast<unsigned long long>(event.frame));
}

void PlayerHost::PrintTracedAxes(uint64_t frame) const
{
    const InputManager* input = GetInputManager();
    for (const std::string& name : m_Options.traceAxes)
    {
        const float value = input != nullptr ? input->GetAxis(core::string(name.c_str())) : 0.0f;
        std::printf("axis %s %llu %g\n", name.c_str(), static_cast<unsigned long long>(frame), double(value));
    }
}

void PlayerHost::PrintTracedSound() const
{
    if (!m_Options.traceSound || !IsRuntimeInitialized())
        return;
    PrintGameSoundTrace();
}

std::string PlayerHost::FormatSummary() const
{
    std::string scenes = std::to_string(m_Summary.sceneObjects.size()) + " scenes loaded";
    for (size_t i = 0; i < m_Summary.sceneObjects.size(); ++i)
        scenes += (i == 0 ? " (" : ", ") + std::to_string(m_Summary.sceneObjects[i]);
    if (!m_Summary.sceneObjects.empty())
        scenes += " objects)";
    if (m_Summary.scenesFailed != 0)
        scenes += ", " + std::to_string(m_Summary.scenesFailed) + " scenes failed to load";
    return FormatString("reder-player: %llu frames, %llu objects loaded, %s, mean frame time %.3f ms, first frame after %.1f ms",
                        static_cast<unsigned long long>(m_Summary.frames), static_cast<unsigned long long>(m_Summary.objectsLoaded),
                        scenes.c_str(), m_Summary.meanFrameSeconds * 1e3, m_Summary.startupSeconds * 1e3)
        .c_str();
}

int RunPlayerProgram(int argc, const char* const* argv, const PlayerProgramLists& lists)
{
    const uint64_t mainEntered = StartupStepClockNanoseconds();
    HostOptions options;
    std::string error;
    HostOptionsResult parsed = ParseHostOptions(argc, argv, options, error);
    if (parsed == HostOptionsResult::Run && options.startupSteps)
        GetStartupSteps().Start(mainEntered);
    if (parsed == HostOptionsResult::Run && options.window)
    {
#if REDER_HAS_WINDOW
        if (options.graphics == HostGraphicsBackend::Null)
        {
            parsed = HostOptionsResult::Error;
            error = "--window shows the frames a back end presents: give --gfx gles3, gles2 or metal (the null device presents nothing)";
        }
#else
        parsed = HostOptionsResult::Error;
        error = "--window is not available in this build; the player runs headless";
#endif
    }
    if (parsed != HostOptionsResult::Run)
        return ReportHostOptions(parsed, error, stdout, stderr);
#if REDER_HAS_WINDOW
    std::unique_ptr<PlayerWindow> window;
    if (options.window)
    {
        // Before anything starts: without a display there is nothing to play in.
        window = OpenPlayerWindow(options, error);
        if (window == nullptr)
        {
            std::fprintf(stderr, "reder-player: %s\n", error.c_str());
            return 1;
        }
        if (window->GetScale() < options.windowScale)
        {
            uint32_t screenWidth = 0, screenHeight = 0;
            window->GetWindow().GetScreenSize(screenWidth, screenHeight);
            std::fprintf(stderr, "reder-player: --window-scale %g makes a window larger than the %u x %u screen; it opens at scale %.3g, %u x %u\n",
                         options.windowScale, screenWidth, screenHeight, window->GetScale(), window->GetWindow().GetWidth(), window->GetWindow().GetHeight());
        }
    }
#endif

    if (!options.dumpFramesPath.empty() && options.graphics == HostGraphicsBackend::Null)
        std::fprintf(stderr, "reder-player: the null graphics device presents nothing, so --dump-frames writes no frames\n");

    MarkStartupStep("options and window");
    PlayerHost host(argv[0], options, lists);
#if REDER_HAS_WINDOW
    host.AttachWindow(std::move(window));
#endif
    if (!options.scriptPath.empty())
    {
        std::vector<std::string> errors;
        if (!LoadScriptedInputFile(options.scriptPath.c_str(), host.GetScriptedInput(), errors))
        {
            for (const std::string& message : errors)
                std::fprintf(stderr, "reder-player: %s: %s\n", options.scriptPath.c_str(), message.c_str());
            return 1;
        }
    }

    if (!host.Start())
    {
        // Data that asked for an orderly stop (an incompatible build) gets one, with its status.
        if (IsPlayerExitRequested())
            return host.Stop();
        // Otherwise the engine is half started (its worker threads run): the process ends without
        // tearing it down, as the start-up failure contract says.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // A mix that cannot reach its file ends the run: its frames would be played for nothing.
    if (ReportAudioOutFailure(options))
    {
        host.Stop();
        return 1;
    }
    while (!host.StopRequested() && (options.frames < 0 || host.GetSummary().frames < uint64_t(options.frames)) &&
           fmodstandin::GetHostSettings().wavError.empty())
        host.RunFrame();
    int status = host.Stop();
    std::printf("%s\n", host.FormatSummary().c_str());
    if (IsMemoryLabelUsageOn())
        std::printf("%s", FormatMemoryLabelUsage().c_str());
    if (GetStartupSteps().IsRecording())
        std::printf("%s", GetStartupSteps().Format().c_str());
    // The file's last write and close come with the engine's shut-down; a game whose sound is
    // off never opens it.
    if (!options.audioOutPath.empty() && !fmodstandin::GetHostSettings().wavOpened && fmodstandin::GetHostSettings().wavError.empty())
        fmodstandin::GetHostSettings().wavError = "the game started no sound output";
    const bool audioLost = ReportAudioOutFailure(options);
    if (status == 0 && (audioLost || host.GetSummary().scenesFailed != 0))
        status = 1;
    return status;
}
