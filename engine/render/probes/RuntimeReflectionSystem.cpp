#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"

namespace
{
using namespace Scripting::RederEngine::Experimental::Rendering;

// The settings' wrapper; it lives in the managed statics for the whole run.
ReflectionSystemHandle s_Instance = nullptr;
// Set at start: the first query fetches the instance.
bool s_Dirty = true;
// The managed side is asked only once the scripts are loaded: an earlier ask would build the
// lookup tables before their classes exist.
bool s_ScriptsLoaded = false;

// Scripts loaded (again, after a domain reload) and graphics started: either may come first.
CallbackArray<>& InstallEvent(int which)
{
    return which == 0 ? GetGlobalCallbacks().didLoadScriptingAssemblies : GetGlobalCallbacks().engineStartedGraphics;
}

CallbackArray<>& RefreshEvent()
{
    return GetGlobalCallbacks().beforeFirstSceneLoad;
}

RuntimeInitializeAndCleanup s_ReflectionSystemCleanUp(nullptr, [](void*) { UnregisterRuntimeReflectionSystem(); });

// A managed exception is logged and the call yields nothing.
bool Succeeded(System::Object* exception)
{
    if (exception == nullptr)
        return true;
    LogManagedException(exception, 0);
    return false;
}
} // namespace

void RegisterRuntimeReflectionSystem()
{
    for (int which = 0; which < 2; ++which)
        if (!InstallEvent(which).IsRegistered(&InstallBuiltinReflectionSystem))
            InstallEvent(which).RegisterCallback(&InstallBuiltinReflectionSystem);
    if (!RefreshEvent().IsRegistered(&RefreshReflectionSystemInstance))
        RefreshEvent().RegisterCallback(&RefreshReflectionSystemInstance);
}

void UnregisterRuntimeReflectionSystem()
{
    for (int which = 0; which < 2; ++which)
        if (InstallEvent(which).IsRegistered(&InstallBuiltinReflectionSystem))
            InstallEvent(which).UnregisterCallback(&InstallBuiltinReflectionSystem);
    if (RefreshEvent().IsRegistered(&RefreshReflectionSystemInstance))
        RefreshEvent().UnregisterCallback(&RefreshReflectionSystemInstance);
    s_Instance = nullptr;
    s_Dirty = true;
    s_ScriptsLoaded = false;
}

void InstallBuiltinReflectionSystem()
{
    // Without the scripting manager there are no managed classes to make it from.
    if (FindMonoManager() == nullptr)
        return;
    s_ScriptsLoaded = true;
    s_Dirty = true;
    System::Object* exception = nullptr;
    System::Object* system = BuiltinRuntimeReflectionSystemProxy::Internal_BuiltinRuntimeReflectionSystem_New(&exception);
    if (Succeeded(exception) && system != nullptr)
    {
        ScriptableRuntimeReflectionSystemSettingsProxy::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(system, &exception);
        Succeeded(exception);
    }
}

void RefreshReflectionSystemInstance()
{
    s_Instance = nullptr;
    if (!s_ScriptsLoaded)
        return;
    System::Object* exception = nullptr;
    System::Object* instance = ScriptableRuntimeReflectionSystemSettingsProxy::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance(&exception);
    s_Instance = Succeeded(exception) ? instance : nullptr;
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
    if (instance == nullptr)
        return false;
    bool result = false;
    System::Object* exception = nullptr;
    ScriptableRuntimeReflectionSystemWrapperProxy::Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(static_cast<System::Object*>(instance),
                                                                                                                        &result, &exception);
    return Succeeded(exception) && result;
}

void MarkReflectionSystemDirty()
{
    s_Dirty = true;
}
