// The engine side of the scriptable runtime reflection system: which managed object ticks the
// realtime probes each frame. Without the scripts' core module there is no instance and nothing is
// ticked through it.
#pragma once
#include <cstdint>

typedef void* ReflectionSystemHandle;

// Module start: the built-in system is installed when the scripts are loaded and when graphics
// start, the instance refreshed before the first scene loads. Module stop undoes it.
void RegisterRuntimeReflectionSystem();
void UnregisterRuntimeReflectionSystem();
// The built-in system becomes the settings' implementation, the previous one is disposed.
void InstallBuiltinReflectionSystem();
// Fetches the settings' instance (null before the scripts are loaded).
void RefreshReflectionSystemInstance();
ReflectionSystemHandle GetReflectionSystemInstance();
bool TickRealtimeProbes(ReflectionSystemHandle instance);
// Behind ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance.
void MarkReflectionSystemDirty();
