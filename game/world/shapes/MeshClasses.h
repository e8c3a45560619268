// The presentation's generated meshes, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterMeshClasses(ManagedAssemblyBuilder& assembly);
