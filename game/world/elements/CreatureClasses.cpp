#include "game/world/elements/CreatureClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/elements/AnimatedObjectElement.h"
#include "game/world/elements/CharacterScriptElement.h"
#include "game/world/elements/FollowerElement.h"
#include "game/world/elements/GroundAnchorGroup.h"
#include "game/session/config/HerdAnimal.h"
#include "game/world/elements/MushroomSpawnerElement.h"
#include "game/world/elements/NpcMeetingElement.h"
#include "game/world/elements/OrbitProjectile.h"
#include "game/characters/creatures/PeriodicCatcher.h"
#include "game/world/elements/PoolSpawners.h"
#include "game/world/elements/PressButton.h"
#include "game/world/elements/PropElements.h"
#include "game/world/elements/ShooterElement.h"
#include "game/world/elements/ShooterElementVariant.h"
#include "game/world/elements/SwayOnContact.h"
#include "game/world/elements/TimedTrapElement.h"
#include "game/world/elements/TintedGroupElement.h"
#include "game/characters/creatures/TongueCatcher.h"
#include "game/presentation/hud/TouchLabel.h"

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
