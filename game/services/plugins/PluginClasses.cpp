#include "game/services/plugins/PluginClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/services/plugins/OnDemandResources.h"

void RegisterPluginClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(OnDemandResources);
    REDER_ASSEMBLY_CLASS(NativeFileHelper);
}
