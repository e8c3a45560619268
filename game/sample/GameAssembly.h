// The sample game's script assembly, "Assembly-CSharp.dll", for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterGameSampleAssembly(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kGameSampleAssembly = {"Assembly-CSharp.dll", &RegisterGameSampleAssembly};
