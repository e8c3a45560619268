// The world map's and the menu screens' classes, registered in the game assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterMapClasses(ManagedAssemblyBuilder& assembly);
