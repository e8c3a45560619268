// The touch control panels, the small holders and the developer components of the level mechanics,
// listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterPanelAndHolderClasses(ManagedAssemblyBuilder& assembly);
