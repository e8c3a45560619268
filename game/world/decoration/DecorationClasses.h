// The level decoration's classes, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterDecorationClasses(ManagedAssemblyBuilder& assembly);
