#include "game/services/assets/AssetServiceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/assets/RegionIndex.h"
#include "game/services/assets/RegionPair.h"
#include "game/services/assets/RegionSet.h"

void RegisterAssetServiceClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_VALUE_TYPE(RegionPair);
    REDER_ASSEMBLY_CLASS(IRegionListener);
    REDER_ASSEMBLY_CLASS(RegionEndpoint);
    REDER_ASSEMBLY_CLASS(RegionItem);
    REDER_ASSEMBLY_CLASS(RegionAxis);
    REDER_ASSEMBLY_CLASS(RegionIndex);
    REDER_ASSEMBLY_CLASS(Region);
    REDER_ASSEMBLY_CLASS(RegionSet);
}
