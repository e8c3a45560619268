#include "game/framework/pools/PoolClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/framework/pools/PrefabPool.h"

void RegisterPoolClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(DisposalService);
    REDER_ASSEMBLY_CLASS(DisposalRegistry);
    REDER_ASSEMBLY_CLASS(EffectPart);
    REDER_ASSEMBLY_CLASS(EffectReleaseHandler);
    REDER_ASSEMBLY_CLASS(PooledEffect);
    REDER_ASSEMBLY_CLASS(PoolEntry);
    REDER_ASSEMBLY_CLASS(PoolEntryList);
    REDER_ASSEMBLY_CLASS(PoolSlot);
    REDER_ASSEMBLY_CLASS(PrefabPool);
}
