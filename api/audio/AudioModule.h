// The managed audio module ("RederEngine.AudioModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineAudioModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kAudioModuleAssembly = {"RederEngine.AudioModule.dll", &RegisterRederEngineAudioModule};
