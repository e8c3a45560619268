// The managed 3D physics module ("RederEngine.PhysicsModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEnginePhysicsModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kPhysicsModuleAssembly = {"RederEngine.PhysicsModule.dll", &RegisterRederEnginePhysicsModule};
