// The managed Game Center module ("RederEngine.GameCenterModule.dll"): the social-platform API,
// its objects, the local platform and the Game Center platform, for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineGameCenterModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kGameCenterModuleAssembly = {"RederEngine.GameCenterModule.dll", &RegisterRederEngineGameCenterModule};
