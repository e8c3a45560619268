// The engine side of the player's life: what the host calls to bring the engine up, show the first
// scene, render while it loads, pause, resume, change focus, handle low memory and quit. The host
// drives it in a fixed order:
//
//   StoreCommandLine, LoadBootConfigAtStartup    host: command line and "boot.config"
//   InitializeEngineRuntime                      first engine call of the process
//   MountAssetCatalogFileSystem                  host: "res:"
//   PlayerStartScripting(lists, data folder)     the runtime on "<data>/Managed"
//   PlayerInitEngineNoGraphics(data, bundle)     false: print "   engine intialization failed", exit 1
//   InitializeGfxDevice(api choice), engine/gfx   null: "   gfx device intialization failed", exit 1
//   PlayerInitEngineGraphics                     false: "   gfx intialization failed", exit 1
//   LoadFirstScene(false)
//   each tick: SetIsNormalFrameUpdate(true); PlayerLoop()
//   PlayerQuit(true); DestroyGfxDevice; CleanupEngineRuntime
//
// After each start-up stage the host also checks IsPlayerExitRequested (PlayerExit.h): data of an
// incompatible build asks for an orderly stop with a status instead of ending the process.
// Everything here runs on the main thread.
#pragma once
#include <cstddef>
#include <cstdint>

struct InternalCallClassEntry;
struct NativeClassEntry;
struct ManagedAssemblyEntry;
class LoadSceneOperation;

// Services of the host that the engine side calls. Each may be null: no alert is shown, one
// display (index 0) is active, and the other notices go nowhere.
struct PlayerHostHooks
{
    void (*showDebugAlert)(const char* text); // blocking; title "Debug", one button "Ok"
    int32_t (*displayCount)();
    bool (*isDisplayActive)(int32_t display);
    void (*resetTouchState)();                 // re-arms touch input on resume and focus loss
    void (*notifyFramerateChange)(int32_t framesPerSecond);
    void (*deliverPendingHostEvents)();        // display-list changes, pause and resume notices
    void (*stopNewInputSystem)();
    void (*savePlayerPreferences)();
};
void SetPlayerHostHooks(const PlayerHostHooks& hooks);
const PlayerHostHooks& GetPlayerHostHooks();

// What only the linked program knows: its internal-call classes, native classes beyond the object
// model's and the player's own, statically linked modules and managed assemblies. The runtime
// registers the assemblies and the scripting manager opens them, in order, each with its type
// code (2 an engine module, 1 a game script assembly; no codes: all engine modules). The arrays
// stay owned by the caller and must live as long as the process.
struct PlayerProgramLists
{
    const InternalCallClassEntry* internalCallClasses = nullptr;
    size_t internalCallClassCount = 0;
    const NativeClassEntry* nativeClasses = nullptr;
    size_t nativeClassCount = 0;
    void (*const* staticModules)() = nullptr;
    size_t staticModuleCount = 0;
    const ManagedAssemblyEntry* assemblies = nullptr;
    size_t assemblyCount = 0;
    const int32_t* assemblyTypes = nullptr;
};

// First and last engine calls of the process; a second call of either does nothing.
void InitializeEngineRuntime();
void CleanupEngineRuntime();
bool IsEngineRuntimeInitialized();

// Hands the lists over and starts the scripting runtime with "<data folder>/Managed" as its data
// and configuration folder and one empty argument. Before PlayerInitEngineNoGraphics.
bool PlayerStartScripting(const PlayerProgramLists& lists, const char* dataFolder);

// Engine start without graphics: the data folder becomes the base of relative paths, the player
// data archive "data.reder3d" is installed when present, and the early game managers are loaded
// from "globalgamemanagers". False after printing why.
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundlePath);
// The engine's managers and registries; always true.
bool InitializeEngineNoGraphics();
// Where the built-in resource files lie: "library/reder default resources" is served from
// "<bundle>/Data/reder default resources".
void RegisterBuiltinResourceFiles(const char* bundlePath);
// Optional start-up pauses for attaching a debugger (boot options "wait-for-native-debugger",
// "wait-for-managed-debugger", environment "REDER_GIVE_CHANCE_TO_ATTACH_DEBUGGER"); each shows its
// alert at most once per process.
void WaitForNativeDebugger();
void WaitForManagedDebugger();

// Engine graphics start: the remaining game managers with their assets ("globalgamemanagers",
// "globalgamemanagers.assets") and the scripting manager. False after printing why.
bool PlayerInitEngineGraphics();
// The graphics-dependent managers; always true.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();

// Makes an empty active scene, runs beforeFirstSceneLoad, then loads build index 0 ("level0").
// Synchronous: waits and answers null. Asynchronous: the operation, or null when none could start.
LoadSceneOperation* LoadFirstScene(bool async);
LoadSceneOperation* LoadLevelZero(bool async);

// Renders the cameras and overlays of every active display; with present also ends the device
// frame and presents.
void PlayerLoadingFrame(bool present);
void PresentFrame();
// Batch mode: the device's end-of-frame bookkeeping only.
void PlayerPresentFrame();
// Presents when presentMode is 1.
void PresentFrameIfNeeded(int32_t presentMode);

// SetPlayerPause is in PlayerPause.h.
void SetPlayerFocus(bool focus, bool force);
bool GetPlayerFocus();
// The host's pause (true) or resume (false) notice, as the scripts' "OnApplicationPause".
void SendApplicationPause(bool paused);
void NotifyLowMemory();
// The internal call behind Application.targetFrameRate; -1 means no target.
void SetTargetFrameRate(int32_t framesPerSecond);
int32_t GetTargetFrameRate();

// True when the quit proceeds; scripts may cancel one that is not forced.
bool ProcessQuitRequest(bool forced);
// Quits and cleans the engine up (everything but the runtime). False when the scripts cancelled.
bool PlayerQuit(bool forced);

// Shut-down stages, in the reverse order of the start.
void CleanupEngine();
void CleanupEngineGraphics();
void CleanupAllObjects();
// Housekeeping after a single scene load replaced the world; called by the scene load.
void CleanupAfterLevelLoad();
