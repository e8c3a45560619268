// The presentation's effects and projectiles, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterEffectClasses(ManagedAssemblyBuilder& assembly);
