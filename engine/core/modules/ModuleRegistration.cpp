#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/startup/RuntimeInitialize.h"

ModuleRegistrationCallbacks::ModuleRegistrationCallbacks()
    : modules(kMemManager), initialized(false)
{
}

ModuleRegistrationCallbacks& GetModuleRegistrationCallbacks()
{
    static ModuleRegistrationCallbacks registry;
    return registry;
}

void RunModuleRegistrationOnce(ModuleRegistrationCallbacks& registry)
{
    if (registry.initialized)
        return;
    // Marked first, so a run-once callback that runs the registration again does nothing.
    registry.initialized = true;
    RunRuntimeStaticInitialise();
    InvokeCallbackArray(registry.runOnce, &registry);
}

void InvokeCallbackArray(ModuleCallbackArray& array, void* argument)
{
    array.InvokeCallbacks(argument);
}
