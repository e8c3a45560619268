// The managed web request module ("RederEngine.RederWebRequestModule.dll"), for the program's
// assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineWebRequestModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kWebRequestModuleAssembly = {"RederEngine.RederWebRequestModule.dll", &RegisterRederEngineWebRequestModule};
