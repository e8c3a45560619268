// The in-level menu layer's classes and the components it is made of, listed into the game's
// assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterUIClasses(ManagedAssemblyBuilder& assembly);
