// The hero's and the creatures' movement states and the hero, listed into the game's assembly
// after the character classes.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterHeroClasses(ManagedAssemblyBuilder& assembly);
