// The engine's event lists. Each subsystem that raises an event owns its list here and invokes it;
// others subscribe without either side knowing the other. Lists are used on the main thread only,
// except where a list says otherwise.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/logging/LogAssert.h"

class Camera;
class GameObject;
class Scene;
struct MonoScriptCache;
class AwakeAfterLoadQueue;
class GenericSlowGarbageCollector;
class SceneRecord;
struct RenderSurfaceBase;
struct LightCullingView;
struct ActiveLight;
enum LightType : int32_t;

struct GlobalCallbacks
{
    // The time manager has set its clocks back to zero.
    CallbackArray<> didResetTime;
    // End of a successful engine start without graphics.
    CallbackArray<> engineStartedNoGraphics;
    // The threading mode of the graphics device is chosen; the device is not created yet.
    CallbackArray<> beforeGfxDeviceInitialize;
    // The graphics capabilities are final.
    CallbackArray<> graphicsInitialized;
    // The graphics device is about to be destroyed: drop what was resolved for it.
    CallbackArray<> graphicsShutdown;
    // The graphics device is gone (raised by its shut-down).
    CallbackArray<> gfxDeviceShutdown;
    // The scripting manager finished its set-up, scripting assemblies loaded.
    CallbackArray<> didLoadScriptingAssemblies;
    // The scripting domain is about to unload: drop managed references kept natively.
    CallbackArray<> beforeScriptingDomainUnload;
    // Before the first scene is loaded.
    CallbackArray<> beforeFirstSceneLoad;
    // The player quits (after the scripts agreed), before the engine is cleaned up.
    CallbackArray<> playerQuit;
    // The player was paused (true) or resumed (false).
    CallbackArray<bool> playerPauseChanged;
    // The player's start and shut-down stages.
    CallbackArray<> engineGraphicsInitialized;
    CallbackArray<> engineStartedGraphics;
    CallbackArray<> rendererSceneCleanup;
    CallbackArray<> lowMemory;
    CallbackArray<> beforeCleanupAllObjects;
    CallbackArray<> cleanupAllObjectsMiddle;
    CallbackArray<> afterCleanupAllObjects;
    // A camera renders on its own (outside the frame's camera loop): it, before it culls. The
    // canvas manager emits the camera's canvases here.
    CallbackArray<Camera&> cameraRendersAlone;
    // A single scene load has replaced the world.
    CallbackArray<> afterLevelLoad;
    // The audio output's configuration changed (the audio manager announces it).
    CallbackArray<> audioConfigurationChanged;
    // Play mode ends (an editor event; the player never raises it).
    CallbackArray<> exitPlayMode;
    // Brings every particle system up to date outside the player loop (the particle module
    // registers its complete update here).
    CallbackArray<> updateAllParticleSystems;
    // Log listeners: every printed record with its type and whether the main thread logged it.
    // Invoked from any thread, one thread at a time (the log system serialises it).
    CallbackArray<const LogRecord&, LogType, bool> logMessage;
    // A script class's message cache was built (classes that can be scripts only); modules mark
    // their flags on it. Main thread or loading thread.
    CallbackArray<MonoScriptCache*> scriptCacheBuilt;
    // Scenes (raised by the scene manager and the scene loading operation).
    // A scene was unloaded: its handle.
    CallbackArray<int32_t> sceneUnloaded;
    // The active scene changed: previous (null when there was none), new.
    CallbackArray<SceneRecord*, SceneRecord*> activeSceneChanged;
    // An active GameObject now belongs to another scene: the GameObject, its new scene (null for
    // none).
    CallbackArray<GameObject&, Scene*> gameObjectChangedScene;
    // An activating scene's managers are attached and its objects are about to be awoken, and
    // after they were: scene handle, the awake queue, load mode (0 single, 1 additive, 2 first).
    CallbackArray<int32_t, AwakeAfterLoadQueue&, int32_t> beforeSceneAwake;
    CallbackArray<int32_t, AwakeAfterLoadQueue&, int32_t> afterSceneAwake;
    // A loading scene's level file or shared-assets file could not be opened, so the scene comes
    // in without what it held: the scene, the file's name. Raised as the scene activates.
    CallbackArray<const SceneRecord&, const char*> sceneFileMissing;
    // Real-time GI wrote new light-probe output (the argument is null).
    CallbackArray<void*> lightProbesUpdated;
    // The unused-asset collection asks other subsystems to mark their roots.
    CallbackArray<GenericSlowGarbageCollector&> collectUnusedAssetRoots;
    // A display went away: cameras rendering into its colour or depth surface render elsewhere.
    CallbackArray<RenderSurfaceBase*, RenderSurfaceBase*> displayDisconnected;
    // A camera's light culling asks for the lights of one type (spot, point) that other systems add
    // (particle lights): each callback appends records whose light it keeps alive.
    CallbackArray<const LightCullingView&, LightType, std::vector<ActiveLight>&> lightTypeCulling;
};

GlobalCallbacks& GetGlobalCallbacks();
