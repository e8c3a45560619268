// The engine's event lists. Each subsystem that raises an event owns its list here and invokes it;
// others subscribe without either side knowing the other. Lists are used on the main thread only,
// except where a list says otherwise.
#pragma once
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/logging/LogAssert.h"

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
    // Log listeners: every printed record with its type and whether the main thread logged it.
    // Invoked from any thread, one thread at a time (the log system serialises it).
    CallbackArray<const LogRecord&, LogType, bool> logMessage;
};

GlobalCallbacks& GetGlobalCallbacks();
