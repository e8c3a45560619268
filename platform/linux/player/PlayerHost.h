// The Linux host of the player: the process entry of the phone host over the Linux stand-ins. It
// fixes the real-time clock, reads the command line and boot configuration, loads the user
// defaults, and hands the life cycle to the application controller: launch (engine without
// graphics), first activation (graphics, first scene), one display-link tick per tick of its
// clock, the scripted life-cycle events, and termination. A start-up failure prints its line
// ("   engine intialization failed" ...) and answers exit status 1.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "platform/linux/host/HostOptions.h"
#include "platform/linux/host/ScriptedInput.h"

struct PlayerProgramLists;
class AwakeAfterLoadQueue;
class SceneRecord;
class HostClock;
class HostView;
class InputDriver;
struct UIView;
class RederAppController;
class EnginePlayer;
class HostDisplays;
class HostVideoView;
class PlayerWindow;

struct PlayerRunSummary
{
    uint64_t frames = 0;          // ticks run
    uint64_t objectsLoaded = 0;   // objects alive once the first scene is in
    std::vector<uint64_t> sceneObjects; // per scene activation, the first scene's included: objects awoken
    uint64_t scenesFailed = 0;    // activations of scenes whose level or shared-assets file could not be opened
    double meanFrameSeconds = 0;  // wall time per tick
    double startupSeconds = 0;    // wall time from the host's creation to the end of the first tick
};

class PlayerHost : private ScriptedInputSink
{
public:
    // The command line is "<program> <engine arguments>"; the options and lists must outlive the host.
    PlayerHost(const char* programName, const HostOptions& options, const PlayerProgramLists& lists);
    ~PlayerHost();
    PlayerHost(const PlayerHost&) = delete;
    PlayerHost& operator=(const PlayerHost&) = delete;

    // Scripted input for the ticks to come; before Start.
    ScriptedInput& GetScriptedInput() { return m_Input; }
    // Plays in this window (--window): it shows the frames, its events are the input, closing it
    // ends the run, and frames follow the selected rate on the real clock. Before Start.
    void AttachWindow(std::unique_ptr<PlayerWindow> window);
    PlayerWindow* GetWindow() { return m_Window.get(); }
    // Waits for the frames in flight and shows the newest in the window, if any.
    void SettleWindow();

    // The start-up stages up to the first scene. False when the player must not run: after a
    // failure line was printed the process ends with status 1 and the engine is left as it is;
    // when the data asked for an orderly stop (IsPlayerExitRequested), Stop makes it.
    bool Start();
    // True once the player should stop: the scripts or the input script quit, or the data asked
    // for an orderly stop.
    bool StopRequested() const;
    // One tick: the input script's events of this frame, the clock, one player-loop step. A quit
    // event ends the tick before its step.
    void RunFrame();
    // Terminates the application and cleans the engine up after a Start that answered true;
    // answers the exit status: that of a stop the data asked for, else the code a script quit
    // with, else 0.
    int Stop();
    RederAppController& GetController() { return *m_Controller; }

    const PlayerRunSummary& GetSummary() const { return m_Summary; }
    // "reder-player: N frames, M objects loaded, C scenes loaded (A, B objects)[, F scenes failed
    // to load], mean frame time T ms, first frame after S ms".
    std::string FormatSummary() const;

private:
    friend class EnginePlayer;
    bool Fail(const char* line);
    void LoadUserDefaults();
    static void CountSceneLoad(void* host, int32_t scene, AwakeAfterLoadQueue& queues, int32_t mode);
    static void NoteMissingSceneFile(void* host, const SceneRecord& scene, const char* file);
    // Application events of the input script reach the engine as the host's life-cycle calls.
    void Deliver(const ScriptedEvent& event) override;
    void DeliverInput(const ScriptedEvent& event);
    void PrintTracedAxes(uint64_t frame) const;
    // The sound kit's calls since the last frame, as "sound FRAME CALL ARGS" lines.
    void PrintTracedSound() const;
    void PrintFrameRate(uint64_t upToFrame, bool last);
    // While the full-screen video plug-in's player view holds the game paused, the host draws the
    // view and presents it in the game's stead.
    void PresentHeldVideoFrame();

    std::string m_ProgramName;
    const HostOptions& m_Options;
    const PlayerProgramLists& m_Lists;
    std::unique_ptr<HostClock> m_Clock;
    std::unique_ptr<PlayerWindow> m_Window; // outlives the displays that hand it frames
    uint32_t m_FramesPerSecond = 60;        // the rate the host selected
    std::unique_ptr<HostView> m_View;
    std::unique_ptr<EnginePlayer> m_Engine;
    std::unique_ptr<RederAppController> m_Controller;
    std::unique_ptr<HostDisplays> m_Displays;
    std::unique_ptr<HostVideoView> m_VideoView;
    ScriptedInput m_Input;
    std::string m_BundlePath; // absolute
    std::string m_DumpFramesPath; // absolute, or empty
    std::string m_DataFolder;
    size_t m_ArgumentCount = 0;
    const char* const* m_Arguments = nullptr;
    uint64_t m_CreatedNanoseconds;
    uint64_t m_FrameNanoseconds = 0;
    uint64_t m_ThrottledUntil = 0;   // --throttle-fps: when the current frame may end
    PlayerRunSummary m_Summary;
    std::set<int32_t> m_DamagedScenes; // activating scenes with a file missing, until they are counted
    bool m_QuitEventSeen = false;
    // The main view touches are measured in, and the driver of the input stand-ins.
    std::unique_ptr<UIView> m_MainView;
    std::unique_ptr<InputDriver> m_InputDriver;
    bool m_InputReset = false;
};

// Parses the options, runs the player and prints the summary; the process exit status.
int RunPlayerProgram(int argc, const char* const* argv, const PlayerProgramLists& lists);
