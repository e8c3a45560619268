// The managed UI toolkit ("RederEngine.UI.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineUI(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kUIToolkitAssembly = {"RederEngine.UI.dll", &RegisterRederEngineUI};
