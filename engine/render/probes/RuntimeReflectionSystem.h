// The engine side of the scriptable runtime reflection system: which managed object ticks the
// realtime probes each frame. Without the scripts' core module there is no instance and nothing is
// ticked through it.
#pragma once
#include <cstdint>

typedef void* ReflectionSystemHandle;

// Sets the built-in system as the settings' implementation, now and again whenever the scripts
// are loaded.
void InstallBuiltinReflectionSystem();
void RefreshReflectionSystemInstance();
ReflectionSystemHandle GetReflectionSystemInstance();
bool TickRealtimeProbes(ReflectionSystemHandle instance);
// Behind ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance.
void MarkReflectionSystemDirty();
