#include "game/framework/containers/ContainerClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/containers/KeyedItemTable.h"
#include "game/framework/containers/SiblingOrderComparer.h"

void RegisterContainerClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(SiblingOrderComparer);
    REDER_ASSEMBLY_CLASS(KeyedItem);
    REDER_ASSEMBLY_CLASS(KeyedItemHolder);
    REDER_ASSEMBLY_CLASS(KeyedItemTable);
    assembly.GenericDefinition<System::Object>("", "RingQueue`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "XSortedIndex`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "GrowList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "ArrayLookup`2", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<System::Object>("", "SlotList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "CountingSlotList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "LinkNode`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "LinkGraph`2", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "InstancePool`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "BoundedKeySet`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "ReverseComparer`1", kTypeAttributePublic);
}
