#include "game/director/flow/FlowClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/director/flow/GameFlow.h"

void RegisterFlowClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(GameFlow);
}
