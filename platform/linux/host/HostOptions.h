// The command line of the player program: reder-player [options] BUNDLE [-- engine arguments].
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "platform/linux/net/NetSettings.h"

enum class HostGraphicsBackend
{
    Null,
    GLES3,
    GLES2,
    Metal,
};

inline constexpr uint32_t kDefaultFixedStepFPS = 60;

struct HostOptions
{
    std::string bundlePath;                 // the folder that holds "Data"
    int64_t frames = -1;                    // quit after this many ticks; -1: when the game quits
    uint32_t fixedStepFPS = 0;              // 0: not given
    bool window = false;
    double windowScale = 1.0;               // window pixels per screen point, at most what fits the screen
    double renderScale = 0.0;               // rendered pixels per screen point; 0: not given
    bool showFps = false;                   // the frame rate printed every few seconds
    bool startupSteps = false;              // the time and memory of each start-up step printed at the end
    int64_t paceFPS = -1;                   // what a window waits for; -1: not given, 0: nothing
    uint32_t throttleFPS = 0;               // every frame held to at least 1/FPS s; 0: not held
    HostGraphicsBackend graphics = HostGraphicsBackend::Null;
    std::string scriptPath;                 // scripted input; empty: none
    std::string dumpFramesPath;             // empty: frames are not written
    std::vector<uint32_t> dumpFramesAt;     // the frames --dump-frames writes; empty: every one
    // F+K entries of --dump-frames-at: the K-th frame held after frame F.
    std::vector<std::pair<uint32_t, uint32_t>> dumpHeldFramesAt;
    std::string audioOutPath;               // the mix as a WAV file; empty: not written
    std::string audio;                      // live output: "alsa" or "none"; empty: the default
    std::string audioDevice = "default";    // the ALSA device of the live output
    std::vector<std::string> traceAxes;     // input axes printed after every frame
    std::vector<std::string> traceRects;    // UI objects whose screen rectangles are printed after every frame
    bool traceSound = false;                // the sound kit's calls printed after every frame
    bool abortOnScriptException = false;
    // Empty: the XDG defaults.
    std::string persistentDataPath;
    std::string cachesPath;
    std::string preferencesPath;
    std::string deviceModel = "iPhone10,3";  // a model with a device profile
    std::string language;                   // a language tag; empty: from LANG
    HostNetworkMode network = HostNetworkMode::Off;   // what web requests may reach
    std::string caFile = kDefaultCAFile;    // the trust store of https requests
    std::vector<std::string> fontDirs;      // installed fonts; empty: the default font folders
    std::string gamekit = "none";           // what the GameKit stand-in offers: none, offline, sample
    int32_t reachability = 2;               // the internet reachability reported: 0 none, 1 carrier, 2 local network
    // After "--": handed to the engine's command line as they are.
    std::vector<std::string> engineArguments;

    // Headless runs step time by a fixed amount unless told otherwise; a window follows real time
    // unless --fixed-step is given.
    bool UsesFixedStep() const { return fixedStepFPS != 0 || !window; }
    // A window plays the mix through the sound device unless told otherwise.
    bool UsesLiveAudio() const { return audio.empty() ? window : audio == "alsa"; }
    uint32_t GetFixedStepFPS() const { return fixedStepFPS != 0 ? fixedStepFPS : kDefaultFixedStepFPS; }
};

enum class HostOptionsResult
{
    Run,
    Help,
    Error,
};

// argv[0] is the program. On Error, error says what is wrong.
HostOptionsResult ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);
const char* GetHostUsageText();
// For a parse that does not run: --help prints the usage to out and answers 0; an error prints
// "reder-player: <error>" and the usage to err and answers 1.
int ReportHostOptions(HostOptionsResult result, const std::string& error, FILE* out, FILE* err);

// A BUNDLE path that ends in "Data" names the data folder itself: the bundle is its parent.
std::string ResolveBundlePath(std::string_view path);
// Hands the bundle and the path overrides to the host's folders.
void ApplyHostPathOptions(const HostOptions& options);
// Hands --network and --ca-file to the host's network.
void ApplyHostNetworkOptions(const HostOptions& options);
