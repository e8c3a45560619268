#include "platform/linux/player/PlayerHost.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/InputManager.h"
#include "engine/player/PlayerExit.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerStartup.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/serialize/AwakeOrderQueues.h"
#include "platform/linux/host/HostClock.h"

namespace
{
uint64_t WallNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The bundle as an absolute path without a trailing '/', so that what the engine prints and keeps
// does not depend on the working directory.
std::string AbsoluteBundlePath(const std::string& path)
{
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
    if (error)
        return path;
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

// The engine's API choice for --gfx: null 0, gles2 2, gles3 3, metal 4.
int GraphicsApiChoice(HostGraphicsBackend backend)
{
    switch (backend)
    {
    case HostGraphicsBackend::Null:
        break;
    case HostGraphicsBackend::GLES3:
        return 3;
    case HostGraphicsBackend::GLES2:
        return 2;
    case HostGraphicsBackend::Metal:
        return 4;
    }
    return 0;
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

PlayerHost::PlayerHost(const char* programName, const HostOptions& options, const PlayerProgramLists& lists)
    : m_ProgramName(programName), m_Options(options), m_Lists(lists), m_BundlePath(AbsoluteBundlePath(options.bundlePath)),
      m_DataFolder(m_BundlePath + "/Data"), m_CreatedNanoseconds(WallNanoseconds())
{
    if (options.UsesFixedStep())
        m_Clock.reset(new FixedStepHostClock(options.GetFixedStepFPS()));
    else
        m_Clock.reset(new RealHostClock());
}

PlayerHost::~PlayerHost()
{
    if (&GetClock() == m_Clock.get())
        SetClock(nullptr);
}

bool PlayerHost::Fail(const char* line)
{
    PrintConsole("   %s\n", line);
    return false;
}

bool PlayerHost::Start()
{
    // Every engine and managed clock reads the host's clock, so a fixed-step run is deterministic.
    SetClock(m_Clock.get());
    HostOptions paths = m_Options;
    paths.bundlePath = m_BundlePath;
    ApplyHostPathOptions(paths);

    // Command line and boot configuration, then the engine runtime.
    EngineCommandLine& commandLine = StoreEngineCommandLine(m_ProgramName.c_str(), m_Options.engineArguments);
    const int32_t argumentCount = int32_t(commandLine.texts.size());
    const char* const* arguments = commandLine.arguments.data();
    LoadBootConfigAtStartup(m_BundlePath.c_str(), argumentCount, arguments);
    InitializeEngineRuntime();

    // Without graphics: the scripting runtime on "Data/Managed", the asset catalog, the engine.
    if (m_Options.abortOnScriptException)
        SetAbortOnScriptException(true);
    if (!PlayerStartScripting(m_Lists, m_DataFolder.c_str(), argumentCount, arguments))
        return Fail("scripting runtime intialization failed");
    MountAssetCatalogFileSystem();
    if (!PlayerInitEngineNoGraphics(m_DataFolder.c_str(), m_BundlePath.c_str()))
        return Fail("engine intialization failed");
    if (IsPlayerExitRequested())
        return false;

    // Graphics: the device, then the engine's graphics start.
    if (InitializeGfxDevice(GraphicsApiChoice(m_Options.graphics)) == nullptr)
        return Fail("gfx device intialization failed");
    if (!PlayerInitEngineGraphics())
        return Fail("gfx intialization failed");
    if (IsPlayerExitRequested())
        return false;

    // The first scene, at once: a headless run shows no splash screen to load behind.
    GetGlobalCallbacks().afterSceneAwake.RegisterCallback(&PlayerHost::CountSceneLoad, this);
    LoadFirstScene(false);
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), objects, false);
    m_Summary.objectsLoaded = objects.size();
    SetPlayerFocus(true, false);
    return true;
}

bool PlayerHost::StopRequested() const
{
    if (m_QuitEventSeen || IsPlayerExitRequested())
        return true;
    const InputManager* input = FindInputManager();
    return input != nullptr && (input->ShouldQuit() || input->ShouldStopDisplayLink());
}

void PlayerHost::RunFrame()
{
    const uint64_t begin = WallNanoseconds();
    m_Input.DeliverFrame(m_Summary.frames, *this);
    if (m_QuitEventSeen)
        return;
    m_Clock->Tick();
    SetIsNormalFrameUpdate(true);
    PlayerLoop();
    const uint64_t end = WallNanoseconds();

    m_FrameNanoseconds += end - begin;
    ++m_Summary.frames;
    m_Summary.meanFrameSeconds = double(m_FrameNanoseconds) * 1e-9 / double(m_Summary.frames);
    if (m_Summary.frames == 1)
        m_Summary.startupSeconds = double(end - m_CreatedNanoseconds) * 1e-9;
}

void PlayerHost::CountSceneLoad(void* host, int32_t, AwakeOrderQueues& queues, int32_t)
{
    static_cast<PlayerHost*>(host)->m_Summary.sceneObjects.push_back(queues.GetCount());
}

int PlayerHost::Stop()
{
    GetGlobalCallbacks().afterSceneAwake.UnregisterCallback(&PlayerHost::CountSceneLoad, this);
    const int status = IsPlayerExitRequested() ? int(GetRequestedPlayerExitStatus()) : 0;
    PlayerQuit(true);
    DestroyGfxDevice();
    CleanupEngineRuntime();
    SetClock(nullptr);
    return status;
}

void PlayerHost::Deliver(const ScriptedEvent& event)
{
    switch (event.kind)
    {
    case ScriptedEventKind::Resign:
        SetPlayerFocus(false, false);
        SetPlayerPause(kPlayerPaused);
        break;
    case ScriptedEventKind::Activate:
        SetPlayerPause(kPlayerRunning);
        SetPlayerFocus(true, false);
        break;
    case ScriptedEventKind::LowMemory:
        NotifyLowMemory();
        break;
    case ScriptedEventKind::Quit:
        m_QuitEventSeen = true;
        break;
    case ScriptedEventKind::Background:
    case ScriptedEventKind::Foreground:
        break;
    case ScriptedEventKind::Touch:
    case ScriptedEventKind::Key:
        if (!m_InputWarningShown)
            std::fprintf(stderr, "reder-player: touch and key events of the input script are not delivered yet\n");
        m_InputWarningShown = true;
        break;
    }
}

std::string PlayerHost::FormatSummary() const
{
    std::string scenes = std::to_string(m_Summary.sceneObjects.size()) + " scenes loaded";
    for (size_t i = 0; i < m_Summary.sceneObjects.size(); ++i)
        scenes += (i == 0 ? " (" : ", ") + std::to_string(m_Summary.sceneObjects[i]);
    if (!m_Summary.sceneObjects.empty())
        scenes += " objects)";
    return FormatString("reder-player: %llu frames, %llu objects loaded, %s, mean frame time %.3f ms, first frame after %.1f ms",
                        static_cast<unsigned long long>(m_Summary.frames), static_cast<unsigned long long>(m_Summary.objectsLoaded),
                        scenes.c_str(), m_Summary.meanFrameSeconds * 1e3, m_Summary.startupSeconds * 1e3)
        .c_str();
}

int RunPlayerProgram(int argc, const char* const* argv, const PlayerProgramLists& lists)
{
    HostOptions options;
    std::string error;
    HostOptionsResult parsed = ParseHostOptions(argc, argv, options, error);
    if (parsed == HostOptionsResult::Run && options.window)
    {
        parsed = HostOptionsResult::Error;
        error = "--window is not available in this build; the player runs headless";
    }
    if (parsed != HostOptionsResult::Run)
        return ReportHostOptions(parsed, error, stdout, stderr);

    if (!options.dumpFramesPath.empty() && options.graphics == HostGraphicsBackend::Null)
        std::fprintf(stderr, "reder-player: the null graphics device presents nothing, so --dump-frames writes no frames\n");

    PlayerHost host(argv[0], options, lists);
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
    while (!host.StopRequested() && (options.frames < 0 || host.GetSummary().frames < uint64_t(options.frames)))
        host.RunFrame();
    const int status = host.Stop();
    std::printf("%s\n", host.FormatSummary().c_str());
    return status;
}
