#include "game/levels/objects/ObjectClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/CreatureJumpStates.h"
#include "game/characters/PointLeapState.h"
#include "game/characters/PositionWalkState.h"
#include "game/levels/objects/IInputReceiver.h"
#include "game/levels/objects/InputWires.h"
#include "game/levels/objects/LaunchPad.h"
#include "game/levels/objects/WiringElements.h"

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
}
