// The managed text-rendering module ("RederEngine.TextRenderingModule.dll"), for the program's
// assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineTextRenderingModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kTextRenderingModuleAssembly = {"RederEngine.TextRenderingModule.dll", &RegisterRederEngineTextRenderingModule};
