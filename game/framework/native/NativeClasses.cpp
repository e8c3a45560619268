#include "game/framework/native/NativeClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/native/CloudStorage.h"
#include "game/framework/native/NativeCallbackDispatcher.h"

void RegisterNativeClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_VALUE_TYPE(CloudFileInfo);
    REDER_ASSEMBLY_CLASS(CloudStorage);
    REDER_ASSEMBLY_VALUE_TYPE(NativeCallbackEntry);
    REDER_ASSEMBLY_CLASS(NativeCallbackDispatcher);
}
