#include "game/director/DirectorClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/director/GameService.h"

void RegisterDirectorClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(GameService);
}
