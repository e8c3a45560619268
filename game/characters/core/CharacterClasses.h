// The characters' classes and the stand-ins they bring, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterCharacterClasses(ManagedAssemblyBuilder& assembly);
