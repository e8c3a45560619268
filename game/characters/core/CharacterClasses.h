// The characters' classes, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterCharacterClasses(ManagedAssemblyBuilder& assembly);
