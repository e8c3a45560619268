// The managed 2D physics module ("RederEngine.Physics2DModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEnginePhysics2DModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kPhysics2DModuleAssembly = {"RederEngine.Physics2DModule.dll", &RegisterRederEnginePhysics2DModule};
