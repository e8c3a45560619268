#include "game/world/elements/ObjectClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/states/CreatureJumpStates.h"
#include "game/characters/states/PointLeapState.h"
#include "game/characters/states/PositionWalkState.h"
#include "game/session/wiring/IInputReceiver.h"
#include "game/world/logic/InputWires.h"
#include "game/world/elements/LaunchPad.h"
#include "game/world/elements/LaunchPadSpawnElement.h"
#include "game/world/logic/WiringElements.h"
#include "game/world/logic/TimedSequenceElement.h"
#include "game/world/level/StartPointRecorder.h"
#include "game/world/elements/WalkingCreatureSpawner.h"
#include "game/world/elements/ImpactSensor.h"
#include "game/world/elements/PrefabSpawnerElement.h"
#include "game/world/content/SpawnRegistry.h"
#include "game/characters/creatures/WalkingCreature.h"
#include "game/world/elements/CurvePathElement.h"
#include "game/world/elements/GearStationElement.h"
#include "game/world/decoration/Placeable.h"

void RegisterObjectClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(IInputReceiver);
    REDER_ASSEMBLY_CLASS(InputWire);
    REDER_ASSEMBLY_CLASS(InputWireList);
    REDER_ASSEMBLY_CLASS(SpawnDeathHandler);
    REDER_ASSEMBLY_CLASS(WiredCreatureSpawnElement);
    REDER_ASSEMBLY_CLASS(InputRouterElement);
    REDER_ASSEMBLY_CLASS(InputRelayElement);
    REDER_ASSEMBLY_CLASS(TransformControlElement);
    REDER_ASSEMBLY_CLASS(VectorSplitElement);
    REDER_ASSEMBLY_CLASS(PadLaunchHandler);
    REDER_ASSEMBLY_CLASS(ILaunchReceiver);
    REDER_ASSEMBLY_CLASS(LaunchReceiverRelay);
    REDER_ASSEMBLY_CLASS(LaunchPad);
    REDER_ASSEMBLY_CLASS(LaunchPadSpawnElement);
    REDER_ASSEMBLY_CLASS(MultiJumpState);
    REDER_ASSEMBLY_CLASS(CounterJumpState);
    REDER_ASSEMBLY_CLASS(ChainJumpState);
    REDER_ASSEMBLY_CLASS(LeapProfile);
    REDER_ASSEMBLY_CLASS(PointLeapState);
    REDER_ASSEMBLY_CLASS(PositionWalkState);
    REDER_ASSEMBLY_VALUE_TYPE(TimedOutputStep);
    REDER_ASSEMBLY_CLASS(TimedSequenceElement);
    REDER_ASSEMBLY_CLASS(TimestampRecord);
    REDER_ASSEMBLY_CLASS(TimestampLogElement);
    REDER_ASSEMBLY_CLASS(StartPointRecorder);
    REDER_ASSEMBLY_CLASS(DataRecord);
    REDER_ASSEMBLY_CLASS(DataRecordList);
    REDER_ASSEMBLY_CLASS(RecordBufferPreparer);
    REDER_ASSEMBLY_CLASS(WalkingCreatureSpawner);
    REDER_ASSEMBLY_CLASS(AnimatorAttachment);
    REDER_ASSEMBLY_VALUE_TYPE(ImpactThreshold);
    REDER_ASSEMBLY_CLASS(CollisionRelay);
    REDER_ASSEMBLY_CLASS(ImpactSensor);
    REDER_ASSEMBLY_CLASS(SimpleElementBase);
    REDER_ASSEMBLY_CLASS(IPlaceable);
    REDER_ASSEMBLY_CLASS(PrefabSpawnerElement);
    REDER_ASSEMBLY_CLASS(SpawnRegistry);
    REDER_ASSEMBLY_CLASS(DamageSensor);
    REDER_ASSEMBLY_CLASS(IGroundCheck);
    REDER_ASSEMBLY_CLASS(PoseClipEntry);
    REDER_ASSEMBLY_CLASS(WalkingCreature);
    REDER_ASSEMBLY_CLASS(DrivenPhysicsWalker);
    REDER_ASSEMBLY_CLASS(CurveHolder);
    REDER_ASSEMBLY_VALUE_TYPE(CurveKeyPresets);
    REDER_ASSEMBLY_CLASS(CurvePathElement);
    REDER_ASSEMBLY_CLASS(GearTouchHandler);
    REDER_ASSEMBLY_CLASS(GearStationVisual);
    REDER_ASSEMBLY_CLASS(GearStationElement);
}
