// What levels show (texts, subtitles, triangulated and strip meshes, pools, section fades, auto-run
// stretches and the pickup spawner), listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterVisualClasses(ManagedAssemblyBuilder& assembly);
