// The scripting runtime's start and stop around the player's life. Before starting it, the
// program hands over its lists (SetInternalCallClassList, SetNativeClassList, SetStaticModuleList)
// and, when asked for, turns the abort on script exceptions on (SetAbortOnScriptException).
#pragma once

// Registers every internal call, hands the runtime its settings and starts it with the root
// domain; installs the binding of native objects to managed ones and the object model's
// scripting bridge. Reads the boot option "abort-on-script-exception". Always answers true.
bool InitializeScriptingRuntime(const char* dataFolder, const char* configFolder, int argumentCount, const char* const* arguments);
// Removes the log's script stack-trace provider, the bridge and the binding, then stops the runtime.
void ShutdownScriptingRuntime();
