// The level runtime's pieces, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterPieceClasses(ManagedAssemblyBuilder& assembly);
