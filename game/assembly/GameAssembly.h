// The game's script assembly, "Assembly-CSharp.dll": the framework's classes and the generic
// definitions of its containers.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/framework/kinds/GameAssemblyName.h"

void RegisterGameAssembly(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kGameAssembly = {kGameAssemblyFileName, &RegisterGameAssembly};
