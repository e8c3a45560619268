// The player's controls, hints, choices, indicators and the small scene components they use,
// listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterControlsClasses(ManagedAssemblyBuilder& assembly);
