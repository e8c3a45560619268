// The managed immediate-mode GUI module ("RederEngine.IMGUIModule.dll"), for the program's
// assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineIMGUIModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kIMGUIModuleAssembly = {"RederEngine.IMGUIModule.dll", &RegisterRederEngineIMGUIModule};
