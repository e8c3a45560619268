#include "game/characters/core/CharacterClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/BounceReceiver.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/core/EnableSwitch.h"
#include "game/characters/core/ForceZone.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/core/GroundBody.h"
#include "game/characters/core/GroundProbe.h"
#include "game/characters/core/HitReactionSource.h"
#include "game/characters/core/IEffectTrigger.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/core/KeyedAssetTable.h"
#include "game/characters/core/MarkingForceZone.h"
#include "game/characters/core/PlainCharacter.h"
#include "game/characters/core/PriorityKindSource.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/characters/core/ReferenceSlotComponent.h"
#include "game/characters/core/RegionSpace.h"
#include "game/characters/core/RegionTint.h"
#include "game/characters/core/RotationFollower.h"

void RegisterCharacterClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CharacterEventHandler);
    REDER_ASSEMBLY_CLASS(WeightedEntry);
    REDER_ASSEMBLY_CLASS(WeightedPicker);
    REDER_ASSEMBLY_CLASS(AnimStatePlayer);
    REDER_ASSEMBLY_CLASS(CharacterMotion);
    REDER_ASSEMBLY_CLASS(CreatureBehaviour);
    REDER_ASSEMBLY_CLASS(BasicCreatureBehaviour);
    REDER_ASSEMBLY_CLASS(CharacterAlertHandler);
    REDER_ASSEMBLY_CLASS(Character);
    REDER_ASSEMBLY_CLASS(GroundBody);
    REDER_ASSEMBLY_CLASS(RayGroundBody);
    REDER_ASSEMBLY_CLASS(CircleGroundBody);
    REDER_ASSEMBLY_CLASS(RayProbeBody);
    REDER_ASSEMBLY_VALUE_TYPE(KeyedAssetEntry);
    REDER_ASSEMBLY_CLASS(KeyedAssetTable);
    REDER_ASSEMBLY_CLASS(PriorityKindSource);
    REDER_ASSEMBLY_CLASS(HitKindHandler);
    REDER_ASSEMBLY_CLASS(EventKindSource);
    REDER_ASSEMBLY_CLASS(HitReactionSource);
    REDER_ASSEMBLY_CLASS(ValueSlotComponent);
    REDER_ASSEMBLY_CLASS(GroundProbe);
    REDER_ASSEMBLY_CLASS(RotationFollower);
    REDER_ASSEMBLY_CLASS(EnableSwitch);
    REDER_ASSEMBLY_CLASS(ReferenceSlotComponent);
    REDER_ASSEMBLY_CLASS(ForceZone);
    REDER_ASSEMBLY_CLASS(MarkingForceZone);
    REDER_ASSEMBLY_CLASS(RecentContactRegistry);
    REDER_ASSEMBLY_CLASS(GameMath);
    REDER_ASSEMBLY_CLASS(ProjectileFinishedHandler);
    REDER_ASSEMBLY_CLASS(ProjectileHitEvent);
    REDER_ASSEMBLY_CLASS(ProjectileBase);
    REDER_ASSEMBLY_CLASS(IEffectTrigger);
    REDER_ASSEMBLY_CLASS(JumpPhysics);
    REDER_ASSEMBLY_CLASS(PlainCharacter);
    REDER_ASSEMBLY_CLASS(BounceReceiver);
    REDER_ASSEMBLY_CLASS(RegionTint);
    REDER_ASSEMBLY_VALUE_TYPE(RegionColour);
    REDER_ASSEMBLY_VALUE_TYPE(RegionWeight);
    REDER_ASSEMBLY_CLASS(RegionSpace);
}
