#include "game/characters/body/CharacterBodyClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/body/BodyContactSensor.h"
#include "game/characters/body/BodyControl.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/body/CollisionMatrixSnapshot.h"
#include "game/characters/body/ContactAccumulator.h"
#include "game/characters/body/Contraption.h"
#include "game/characters/body/DamageSource.h"
#include "game/characters/body/GroundRayProbe.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/body/SurfaceContactProbe.h"
#include "game/characters/body/TriggerFactory.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/characters/body/TriggerPairRelay.h"

void RegisterCharacterBodyClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TriggerFactory);
    REDER_ASSEMBLY_VALUE_TYPE(ColliderRef);
    REDER_ASSEMBLY_VALUE_TYPE(RecordedContact);
    REDER_ASSEMBLY_CLASS(ContactAccumulator);
    REDER_ASSEMBLY_CLASS(CollisionMatrixSnapshot);
    REDER_ASSEMBLY_CLASS(ReferencePair);
    REDER_ASSEMBLY_CLASS(OffsetItem);
    REDER_ASSEMBLY_CLASS(OffsetStack);
    REDER_ASSEMBLY_CLASS(IGroundProbeListener);
    REDER_ASSEMBLY_CLASS(GroundRayProbe);
    REDER_ASSEMBLY_CLASS(BodyContactSensor);
    REDER_ASSEMBLY_CLASS(BoolStateEvent);
    REDER_ASSEMBLY_CLASS(TriggerMethodRelay);
    REDER_ASSEMBLY_CLASS(IConditionSource);
    REDER_ASSEMBLY_CLASS(HealthChangedHandler);
    REDER_ASSEMBLY_CLASS(HealthMeter);
    REDER_ASSEMBLY_CLASS(GroundFilter);
    REDER_ASSEMBLY_CLASS(CharacterBody);
    REDER_ASSEMBLY_CLASS(DamageSource);
    REDER_ASSEMBLY_CLASS(IDamageReceiver);
    REDER_ASSEMBLY_CLASS(Contraption);
    REDER_ASSEMBLY_CLASS(BodyControl);
    REDER_ASSEMBLY_CLASS(MushroomPiece);
    REDER_ASSEMBLY_CLASS(SurfaceContactProbe);
    REDER_ASSEMBLY_CLASS(IPieceOwner);
    REDER_ASSEMBLY_CLASS(PieceHandle);
    REDER_ASSEMBLY_CLASS(MushroomLaunchTarget);
    REDER_ASSEMBLY_CLASS(TriggerPairRelay);
}
