#include "game/characters/hero/HeroClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/hero/HeroHitReport.h"
#include "game/characters/hero/HeroTuning.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/characters/hero/PoundTrailEmitter.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/states/GroundPoundState.h"

void RegisterHeroClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(PoundTrailEmitter);
    REDER_ASSEMBLY_CLASS(HeroTuning);
    REDER_ASSEMBLY_VALUE_TYPE(DamageCause);
    REDER_ASSEMBLY_VALUE_TYPE(TakeDamageParams);
    REDER_ASSEMBLY_VALUE_TYPE(HeroHitReport);
    REDER_ASSEMBLY_CLASS(HeroHitHandler);
    REDER_ASSEMBLY_CLASS(HeroUseHandler);
    REDER_ASSEMBLY_CLASS(PoundLandedHandler);
    REDER_ASSEMBLY_CLASS(GearTool);
    REDER_ASSEMBLY_CLASS(Hero::Gear);
    REDER_ASSEMBLY_CLASS(Hero::ThrowGear);
    REDER_ASSEMBLY_CLASS(Hero::PoundGear);
    REDER_ASSEMBLY_CLASS(Hero::ThrowGearChangedEvent);
    REDER_ASSEMBLY_CLASS(Hero);
    REDER_ASSEMBLY_CLASS(ItemCatalogue);
}
