#include "game/session/values/ValueClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/values/ValueDefinition.h"
#include "game/session/values/ValueStore.h"

void RegisterValueClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ValueDefinition);
    REDER_ASSEMBLY_CLASS(ValueDefinitionList);
    REDER_ASSEMBLY_CLASS(ValueDefinitions);
    REDER_ASSEMBLY_CLASS(GoalCounter);
    REDER_ASSEMBLY_CLASS(GoalDefinition);
    REDER_ASSEMBLY_CLASS(GoalResult);
    REDER_ASSEMBLY_CLASS(GoalTracker);
    REDER_ASSEMBLY_VALUE_TYPE(ValueEntry);
    REDER_ASSEMBLY_CLASS(ValueEntryList);
    REDER_ASSEMBLY_CLASS(ValueRecord);
    REDER_ASSEMBLY_CLASS(ValueStore);
}
