#include "game/session/progress/ProgressClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/progress/CompletionTally.h"
#include "game/session/progress/IPersistentState.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/progress/ResumeStore.h"
#include "game/session/progress/ReviewStore.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/progress/StatAchievements.h"

void RegisterProgressClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CompletionTallies);
    REDER_ASSEMBLY_CLASS(IPersistentState);
    REDER_ASSEMBLY_CLASS(ResumeStore);
    REDER_ASSEMBLY_CLASS(ModeSettingsEntry);
    REDER_ASSEMBLY_CLASS(ModeSettingsSelector);
    REDER_ASSEMBLY_CLASS(ReviewRecord);
    REDER_ASSEMBLY_CLASS(ReviewStore);
    REDER_ASSEMBLY_CLASS(SharedProgressRecord);
    REDER_ASSEMBLY_CLASS(SharedProgressStore);
    REDER_ASSEMBLY_CLASS(LevelSnapshot);
    REDER_ASSEMBLY_CLASS(ProgressRecord);
    REDER_ASSEMBLY_CLASS(ProgressStore);
    REDER_ASSEMBLY_CLASS(FurthestLevelTracker);
    REDER_ASSEMBLY_CLASS(SeenHints);
    REDER_ASSEMBLY_CLASS(SeenHintsStore);
    REDER_ASSEMBLY_CLASS(StatDefinition);
    REDER_ASSEMBLY_CLASS(StatDefinitionList);
    REDER_ASSEMBLY_CLASS(StatAchievements);
    REDER_ASSEMBLY_CLASS(CompletionCounter);
    REDER_ASSEMBLY_CLASS(CompletionCategory);
    REDER_ASSEMBLY_CLASS(CompletionTally);
}
