// The tile maps' classes, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterTileClasses(ManagedAssemblyBuilder& assembly);
