#include "engine/web/bindings/TlsModule.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/web/tls/TlsInterface.h"

namespace
{
const RequiredComponentList kTlsModule = {nullptr, 0};
bool s_Installed = false;

void InstallTlsModule()
{
    if (s_Installed)
        return;
    s_Installed = true;
    RuntimeInstallTlsInterface(&GetTlsInterface());
}

void UninstallTlsModule()
{
    s_Installed = false;
}
} // namespace

void RegisterTlsModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kTlsModule);
    registry.initialize.RegisterCallback([](void*) { InstallTlsModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { UninstallTlsModule(); });
}
