#include "game/presentation/results/ResultsClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/results/CountResultEntry.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"
#include "game/presentation/results/TimeResultEntry.h"

void RegisterResultsClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ResultEntry);
    REDER_ASSEMBLY_CLASS(CountResultEntry);
    REDER_ASSEMBLY_CLASS(BadgeResultEntry);
    REDER_ASSEMBLY_CLASS(IconSetResultEntry);
    REDER_ASSEMBLY_CLASS(TimeResultEntry);
    REDER_ASSEMBLY_CLASS(ResultsWindow);
    REDER_ASSEMBLY_CLASS(ResultsChoiceHandler);
    REDER_ASSEMBLY_CLASS(ResultsHost);
}
