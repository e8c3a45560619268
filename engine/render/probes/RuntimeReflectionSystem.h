// The engine side of the scriptable runtime reflection system: which managed object ticks the
// realtime probes each frame. The managed calls come through hooks the scripting module installs;
// without them there is no instance and nothing is ticked.
#pragma once
#include <cstdint>

typedef void* ReflectionSystemHandle;

struct RuntimeReflectionSystemHooks
{
    // Each answers false when the managed call threw (the exception is logged by the bridge).
    bool (*createBuiltinSystem)(ReflectionSystemHandle& system) = nullptr;
    bool (*setSettingsSystem)(ReflectionSystemHandle system) = nullptr;
    bool (*getSettingsInstance)(ReflectionSystemHandle& instance) = nullptr;
    bool (*tickRealtimeProbes)(ReflectionSystemHandle instance, bool& result) = nullptr;
};
RuntimeReflectionSystemHooks& GetRuntimeReflectionSystemHooks();

void InstallBuiltinReflectionSystem();
void RefreshReflectionSystemInstance();
ReflectionSystemHandle GetReflectionSystemInstance();
bool TickRealtimeProbes(ReflectionSystemHandle instance);
// Behind ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance.
void MarkReflectionSystemDirty();
