// The managed analytics module ("RederEngine.RederAnalyticsModule.dll"), for the program's
// assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineAnalyticsModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kAnalyticsModuleAssembly = {"RederEngine.RederAnalyticsModule.dll", &RegisterRederEngineAnalyticsModule};
