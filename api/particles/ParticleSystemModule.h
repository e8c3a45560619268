// The managed particle module ("RederEngine.ParticleSystemModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineParticleSystemModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kParticleSystemModuleAssembly = {"RederEngine.ParticleSystemModule.dll", &RegisterRederEngineParticleSystemModule};
