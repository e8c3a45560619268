// The managed animation module ("RederEngine.AnimationModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineAnimationModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kAnimationModuleAssembly = {"RederEngine.AnimationModule.dll", &RegisterRederEngineAnimationModule};
