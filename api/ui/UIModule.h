// The managed UI module ("RederEngine.UIModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineUIModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kUIModuleAssembly = {"RederEngine.UIModule.dll", &RegisterRederEngineUIModule};
