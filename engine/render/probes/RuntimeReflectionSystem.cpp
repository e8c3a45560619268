#include "engine/render/probes/RuntimeReflectionSystem.h"

namespace
{
ReflectionSystemHandle s_Instance = nullptr;
// Set at start: the first query fetches the instance.
bool s_Dirty = true;
} // namespace

RuntimeReflectionSystemHooks& GetRuntimeReflectionSystemHooks()
{
    static RuntimeReflectionSystemHooks hooks;
    return hooks;
}

void InstallBuiltinReflectionSystem()
{
    const RuntimeReflectionSystemHooks& hooks = GetRuntimeReflectionSystemHooks();
    if (hooks.createBuiltinSystem == nullptr || hooks.setSettingsSystem == nullptr)
        return;
    ReflectionSystemHandle system = nullptr;
    if (hooks.createBuiltinSystem(system))
        hooks.setSettingsSystem(system);
}

void RefreshReflectionSystemInstance()
{
    const RuntimeReflectionSystemHooks& hooks = GetRuntimeReflectionSystemHooks();
    ReflectionSystemHandle instance = nullptr;
    if (hooks.getSettingsInstance == nullptr || !hooks.getSettingsInstance(instance))
        instance = nullptr;
    s_Instance = instance;
}

ReflectionSystemHandle GetReflectionSystemInstance()
{
    if (s_Dirty)
    {
        s_Dirty = false;
        RefreshReflectionSystemInstance();
    }
    return s_Instance;
}

bool TickRealtimeProbes(ReflectionSystemHandle instance)
{
    const RuntimeReflectionSystemHooks& hooks = GetRuntimeReflectionSystemHooks();
    if (instance == nullptr || hooks.tickRealtimeProbes == nullptr)
        return false;
    bool result = false;
    return hooks.tickRealtimeProbes(instance, result) && result;
}

void MarkReflectionSystemDirty()
{
    s_Dirty = true;
}
