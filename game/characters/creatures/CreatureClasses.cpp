#include "game/characters/creatures/CreatureClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/creatures/AnimatedObjectElement.h"
#include "game/characters/creatures/CharacterScriptElement.h"
#include "game/characters/creatures/FollowerElement.h"
#include "game/characters/creatures/GroundAnchorGroup.h"
#include "game/characters/creatures/HerdAnimal.h"
#include "game/characters/creatures/MushroomSpawnerElement.h"
#include "game/characters/creatures/NpcMeetingElement.h"
#include "game/characters/creatures/OrbitProjectile.h"
#include "game/characters/creatures/PeriodicCatcher.h"
#include "game/characters/creatures/PoolSpawners.h"
#include "game/characters/creatures/PressButton.h"
#include "game/characters/creatures/PropElements.h"
#include "game/characters/creatures/ShooterElement.h"
#include "game/characters/creatures/ShooterElementVariant.h"
#include "game/characters/creatures/SwayOnContact.h"
#include "game/characters/creatures/TimedTrapElement.h"
#include "game/characters/creatures/TintedGroupElement.h"
#include "game/characters/creatures/TongueCatcher.h"
#include "game/characters/creatures/TouchLabel.h"

REDER_ASSEMBLY_BEGIN(RegisterCreatureClasses)
    REDER_ASSEMBLY_CLASS(MeetingNpc);
    REDER_ASSEMBLY_CLASS(NpcMeetingElement);
    REDER_ASSEMBLY_CLASS(ScriptedCharacterState);
    REDER_ASSEMBLY_CLASS(ScriptWalkMode);
    REDER_ASSEMBLY_CLASS(CharacterScriptElement);
    REDER_ASSEMBLY_CLASS(AnimatedObjectElement);
    REDER_ASSEMBLY_CLASS(TrapPiece);
    REDER_ASSEMBLY_CLASS(TimedTrapElement);
    REDER_ASSEMBLY_CLASS(PeriodicCatcher);
    REDER_ASSEMBLY_CLASS(MushroomSpawnerElement);
    REDER_ASSEMBLY_CLASS(PieceRelease);
    REDER_ASSEMBLY_CLASS(IdleAnimator);
    REDER_ASSEMBLY_CLASS(Critter);
    REDER_ASSEMBLY_CLASS(PlacedProp);
    REDER_ASSEMBLY_CLASS(RotatedPropElement);
    REDER_ASSEMBLY_CLASS(PropPointElement);
    REDER_ASSEMBLY_CLASS(DetachElement);
    REDER_ASSEMBLY_CLASS(PoolSlotSpawner);
    REDER_ASSEMBLY_CLASS(CooldownSpawner);
    REDER_ASSEMBLY_CLASS(HerdAnimal);
    REDER_ASSEMBLY_CLASS(IHerdStripOwner);
    REDER_ASSEMBLY_CLASS(HerdTriggerStrip);
    REDER_ASSEMBLY_CLASS(OrbitProjectile);
    REDER_ASSEMBLY_CLASS(OrbitRing);
    REDER_ASSEMBLY_CLASS(SwayOnContact);
    REDER_ASSEMBLY_CLASS(AnchorPart);
    REDER_ASSEMBLY_CLASS(GroundAnchorGroup);
    REDER_ASSEMBLY_CLASS(CharacterValueState);
    REDER_ASSEMBLY_CLASS(TouchLabel);
    REDER_ASSEMBLY_CLASS(FollowerCompanion);
    REDER_ASSEMBLY_CLASS(FollowerElement);
    REDER_ASSEMBLY_CLASS(PressButton);
    REDER_ASSEMBLY_CLASS(TongueCatcher);
    REDER_ASSEMBLY_CLASS(ShooterSettings);
    REDER_ASSEMBLY_CLASS(ShooterSettingsHolder);
    REDER_ASSEMBLY_CLASS(PendingShot);
    REDER_ASSEMBLY_CLASS(ShooterElement);
    REDER_ASSEMBLY_CLASS(ShooterElementVariant);
    REDER_ASSEMBLY_CLASS(TintedGroupElement);
REDER_ASSEMBLY_END()
