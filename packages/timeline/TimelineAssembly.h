// The managed timeline package ("RederEngine.Timeline.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineTimeline(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kTimelineAssembly = {"RederEngine.Timeline.dll", &RegisterRederEngineTimeline};
