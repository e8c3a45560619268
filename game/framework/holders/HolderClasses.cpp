#include "game/framework/holders/HolderClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/holders/AccessorEntry.h"
#include "game/framework/holders/ObjectIntPair.h"

void RegisterHolderClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TypedEntry);
    REDER_ASSEMBLY_CLASS(InspectorHintAttribute);
    REDER_ASSEMBLY_CLASS(AccessorGetter);
    REDER_ASSEMBLY_CLASS(AccessorEntry);
    REDER_ASSEMBLY_CLASS(DefaultEntry);
    REDER_ASSEMBLY_CLASS(ObjectIntPair);
    REDER_ASSEMBLY_CLASS(ObjectSlot);
}
