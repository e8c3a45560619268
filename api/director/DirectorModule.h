// The managed director module ("RederEngine.DirectorModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineDirectorModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kDirectorModuleAssembly = {"RederEngine.DirectorModule.dll", &RegisterRederEngineDirectorModule};
