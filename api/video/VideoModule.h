// The managed video module ("RederEngine.VideoModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineVideoModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kVideoModuleAssembly = {"RederEngine.VideoModule.dll", &RegisterRederEngineVideoModule};
