#include "game/GameAssembly.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterGameAssembly)
    assembly.GenericDefinition<System::Object>("", "RingQueue`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "XSortedIndex`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "GrowList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "ArrayLookup`2", kTypeAttributePublic | kTypeAttributeSerializable);
REDER_ASSEMBLY_END()
