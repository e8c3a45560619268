// The developer tools, listed into the game's assembly (the overlay only in development builds).
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterDevClasses(ManagedAssemblyBuilder& assembly);
