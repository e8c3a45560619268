// The sample game's script assembly, "Assembly-CSharp.dll", for the program's assembly list: the
// game's classes and the sample's scripts, which share that assembly name.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterGameSampleAssembly(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kGameSampleAssembly = {"Assembly-CSharp.dll", &RegisterGameSampleAssembly};
