#include "game/framework/operations/OperationClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/operations/ContentOperation.h"

void RegisterOperationClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ContentOperation);
    REDER_ASSEMBLY_CLASS(BundleSource);
    assembly.GenericDefinition<System::Object>("", "ContentResult`1", kTypeAttributePublic);
    assembly.GenericDefinition<ContentOperation>("", "BundleAssetRequest`1", kTypeAttributePublic);
    assembly.GenericDefinition<ContentOperation>("", "AsyncAssetRequest`1", kTypeAttributePublic);
}
