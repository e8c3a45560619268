#include "game/session/context/ContextClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/context/GameContext.h"
#include "game/session/context/ObjectRecycler.h"
#include "game/session/context/ServiceRegistry.h"
#include "game/session/context/TeleportHelper.h"

void RegisterContextClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ServiceRegistry);
    REDER_ASSEMBLY_CLASS(ComponentCache);
    REDER_ASSEMBLY_CLASS(Payload);
    REDER_ASSEMBLY_CLASS(TeleportHelper);
    REDER_ASSEMBLY_CLASS(EntryTable);
    REDER_ASSEMBLY_CLASS(AssetRegistry);
    REDER_ASSEMBLY_CLASS(ObjectRecycler);
    REDER_ASSEMBLY_CLASS(RecyclerFactory);
    REDER_ASSEMBLY_CLASS(KeyedRecycler::RecyclerBin);
    REDER_ASSEMBLY_CLASS(KeyedRecycler);
    REDER_ASSEMBLY_CLASS(RecyclerCreate);
    REDER_ASSEMBLY_CLASS(GameContext);
}
