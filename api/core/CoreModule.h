// The managed engine API's assemblies, for the program's assembly list (RuntimeSetAssemblyList):
// "RederEngine.dll", the engine's first assembly, whose class lookups fall back to the module
// assemblies, and "RederEngine.CoreModule.dll".
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineAssembly(ManagedAssemblyBuilder& assembly);
void RegisterRederEngineCoreModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kRederEngineAssemblies[] = {
    {"RederEngine.dll", &RegisterRederEngineAssembly},
    {"RederEngine.CoreModule.dll", &RegisterRederEngineCoreModule},
};
