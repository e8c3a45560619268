// The gameplay components' classes in the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterGameplayClasses(ManagedAssemblyBuilder& assembly);
