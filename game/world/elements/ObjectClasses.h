// The level objects (wiring, pads, timed and spawning elements, sensors, walkers, paths) and the
// character states they drive, listed into the game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterObjectClasses(ManagedAssemblyBuilder& assembly);
