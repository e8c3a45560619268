#include "game/session/config/ConfigClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/config/ContentPackageSet.h"
#include "game/session/config/GameConfig.h"
#include "game/session/config/HerdAnimal.h"
#include "game/session/config/LoadPlan.h"
#include "game/session/config/ModeSettings.h"
#include "game/session/config/PlatformPaths.h"

void RegisterConfigClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(HerdAnimal);
    REDER_ASSEMBLY_CLASS(IHerdStripOwner);
    REDER_ASSEMBLY_CLASS(HerdTriggerStrip);
    REDER_ASSEMBLY_CLASS(LoadItem);
    REDER_ASSEMBLY_CLASS(IntroEntry);
    REDER_ASSEMBLY_CLASS(ModeSettings);
    REDER_ASSEMBLY_CLASS(ContentPackage);
    REDER_ASSEMBLY_CLASS(ContentPackageSet);
    REDER_ASSEMBLY_CLASS(LoadPlan);
    REDER_ASSEMBLY_CLASS(LoadPlanTicker);
    REDER_ASSEMBLY_CLASS(DirectionSet);
    REDER_ASSEMBLY_CLASS(PlatformPathEntry);
    REDER_ASSEMBLY_CLASS(PlatformPaths);
    REDER_ASSEMBLY_CLASS(PlatformProfile);
    REDER_ASSEMBLY_CLASS(AddressSet);
    REDER_ASSEMBLY_CLASS(PrefetchHolder);
    REDER_ASSEMBLY_CLASS(GameConfig);
}
