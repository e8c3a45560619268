#include "game/world/level/LevelClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/level/AuxiliaryAccessor.h"
#include "game/world/level/BackgroundSource.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/world/level/HeroBrake.h"
#include "game/world/level/HeroProxy.h"
#include "game/world/level/HeroTriggerElement.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelInterface.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/world/level/ModeComponent.h"
#include "game/world/level/ObjectActivation.h"
#include "game/world/level/PieceBuilder.h"
#include "game/world/level/RandomIntervalSpawner.h"
#include "game/world/level/StartPointRecorder.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/TouchRelay.h"

void RegisterLevelClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CheckpointElement);
    REDER_ASSEMBLY_CLASS(SubMapHandler);
    REDER_ASSEMBLY_CLASS(CheckpointHandler);
    REDER_ASSEMBLY_CLASS(ItemNoticeHandler);
    REDER_ASSEMBLY_CLASS(LevelEndInfo);
    REDER_ASSEMBLY_CLASS(LevelEndHandler);
    REDER_ASSEMBLY_CLASS(LevelOutcomeHandler);
    REDER_ASSEMBLY_CLASS(SnapshotUpdater);
    REDER_ASSEMBLY_CLASS(SnapshotUpdateHandler);
    REDER_ASSEMBLY_CLASS(LevelExitHandler);
    REDER_ASSEMBLY_CLASS(InputStepHandler);
    REDER_ASSEMBLY_CLASS(ExitElement);
    REDER_ASSEMBLY_CLASS(HeroProxy);
    REDER_ASSEMBLY_CLASS(LevelRuntime);
    REDER_ASSEMBLY_CLASS(ModeComponent);
    REDER_ASSEMBLY_CLASS(HeroTriggerElement);
    REDER_ASSEMBLY_CLASS(IStatefulObject);
    REDER_ASSEMBLY_CLASS(ICollectibleSet);
    REDER_ASSEMBLY_CLASS(LevelStateRegistry);
    REDER_ASSEMBLY_CLASS(HeroBrake);
    REDER_ASSEMBLY_CLASS(LevelInterface);
    REDER_ASSEMBLY_CLASS(TouchRelay);
    REDER_ASSEMBLY_CLASS(BackgroundLimits);
    REDER_ASSEMBLY_CLASS(BackgroundSource);
    REDER_ASSEMBLY_CLASS(StartPointRecorder);
    REDER_ASSEMBLY_CLASS(DataRecord);
    REDER_ASSEMBLY_CLASS(DataRecordList);
    REDER_ASSEMBLY_CLASS(RecordBufferPreparer);
    REDER_ASSEMBLY_CLASS(OffscreenIndicatorTest);
    REDER_ASSEMBLY_CLASS(RandomIntervalSpawner);
    REDER_ASSEMBLY_CLASS(LevelCallbackRelay);
    REDER_ASSEMBLY_CLASS(LevelCallbackRelay2);
    REDER_ASSEMBLY_CLASS(ObjectActivation);
    REDER_ASSEMBLY_CLASS(AuxiliaryComponent);
    REDER_ASSEMBLY_CLASS(MechanicsHost);
    REDER_ASSEMBLY_CLASS(AuxiliaryAccessor);
    REDER_ASSEMBLY_CLASS(PieceBuilder);
    assembly.GenericDefinition<TargetedElement>("", "JointElement`1", kTypeAttributePublic | kTypeAttributeAbstract);
}
