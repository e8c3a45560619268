// The presentation's level pieces and controls, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterControlPieceClasses(ManagedAssemblyBuilder& assembly);
