// The scripting runtime's start and stop around the player's life. Before starting it, the
// program hands over its lists (SetInternalCallClassList, SetNativeClassList, SetStaticModuleList)
// and, when asked for, turns the abort on script exceptions on (SetAbortOnScriptException).
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Semaphore.h"

// The scripting profiler's state, made at start and deleted at stop. This player profiles no
// scripts: nothing reads it beyond whether "-deepprofiling" was given.
struct ScriptingProfilerState
{
    explicit ScriptingProfilerState(bool deep) : deepProfiling(deep) {}
    bool deepProfiling;
    Semaphore startSemaphore;
    Semaphore stopSemaphore;
    dynamic_array<const void*> methods;
};
// Null while the runtime is stopped.
const ScriptingProfilerState* GetScriptingProfilerState();

// Registers every internal call, hands the runtime its settings and starts it with the root
// domain; installs the binding of native objects to managed ones and the object model's
// scripting bridge. Reads the boot option "abort-on-script-exception". Always answers true.
bool InitializeScriptingRuntime(const char* dataFolder, const char* configFolder, int argumentCount, const char* const* arguments);
// Removes the log's script stack-trace provider, the bridge and the binding, stops the runtime,
// then deletes the profiler state.
void ShutdownScriptingRuntime();
