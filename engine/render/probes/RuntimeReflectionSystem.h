// The engine side of the scriptable runtime reflection system: which managed object ticks the
// realtime probes each frame. Without the scripts' core module there is no instance and nothing is
// ticked through it.
#pragma once
#include <cstdint>

typedef void* ReflectionSystemHandle;

// Has the built-in system set as the settings' implementation whenever the scripts are loaded.
void InstallBuiltinReflectionSystem();
// What happens then: the built-in system becomes the implementation, the previous one is disposed.
void SetBuiltinReflectionSystem();
void RefreshReflectionSystemInstance();
ReflectionSystemHandle GetReflectionSystemInstance();
bool TickRealtimeProbes(ReflectionSystemHandle instance);
// Behind ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance.
void MarkReflectionSystemDirty();
