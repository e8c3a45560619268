// The telemetry client's records, its dispatcher and the remote input stream, listed into the
// game's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterNetworkClasses(ManagedAssemblyBuilder& assembly);
