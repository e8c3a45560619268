#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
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

// A managed exception is logged and the call yields nothing.
bool Succeeded(System::Object* exception)
{
    if (exception == nullptr)
        return true;
    LogManagedException(exception, 0);
    return false;
}
} // namespace

void InstallBuiltinReflectionSystem()
{
    CallbackArray<>& loaded = GetGlobalCallbacks().didLoadScriptingAssemblies;
    if (!loaded.IsRegistered(&SetBuiltinReflectionSystem))
        loaded.RegisterCallback(&SetBuiltinReflectionSystem);
}

void SetBuiltinReflectionSystem()
{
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
