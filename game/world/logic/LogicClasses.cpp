#include "game/world/logic/LogicClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/logic/AnimatorTriggerElement.h"
#include "game/world/logic/ArithmeticElements.h"
#include "game/world/logic/CameraFollowerElement.h"
#include "game/world/logic/CompoundInstanceElement.h"
#include "game/world/logic/CountMeter.h"
#include "game/world/logic/CounterElement.h"
#include "game/world/logic/DelayElement.h"
#include "game/world/logic/EditorLogSlot.h"
#include "game/world/logic/FloatConditionElement.h"
#include "game/world/logic/InputWires.h"
#include "game/world/logic/ListElement.h"
#include "game/world/logic/MultiDelayElement.h"
#include "game/world/logic/PersistentFloatElement.h"
#include "game/world/logic/RandomGeneratorElement.h"
#include "game/world/logic/ShakeCameraElement.h"
#include "game/world/logic/StringListElement.h"
#include "game/world/logic/TimedSequenceElement.h"
#include "game/world/logic/WiringElements.h"

void RegisterLogicClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(FloatElement);
    REDER_ASSEMBLY_CLASS(StorageElement);
    REDER_ASSEMBLY_CLASS(WorldPointElement);
    REDER_ASSEMBLY_CLASS(GetAndFireElement);
    REDER_ASSEMBLY_CLASS(PlaceholderElement);
    REDER_ASSEMBLY_CLASS(FloatConditionElement);
    REDER_ASSEMBLY_CLASS(FloatOperationsElement);
    REDER_ASSEMBLY_CLASS(ClampElement);
    REDER_ASSEMBLY_CLASS(Vector3OperationsElement);
    REDER_ASSEMBLY_CLASS(FloatRangeSelectorElement);
    REDER_ASSEMBLY_CLASS(PersistentFloatElement);
    REDER_ASSEMBLY_CLASS(EditorLogSlot);
    REDER_ASSEMBLY_CLASS(EditorLogElement);
    REDER_ASSEMBLY_CLASS(UpdateRelay);
    REDER_ASSEMBLY_CLASS(DelayElement);
    REDER_ASSEMBLY_CLASS(MultiDelayEntry);
    REDER_ASSEMBLY_CLASS(MultiDelayElement);
    REDER_ASSEMBLY_CLASS(RandomGeneratorElement);
    REDER_ASSEMBLY_CLASS(ShakeCameraElement);
    REDER_ASSEMBLY_CLASS(ColliderBranchElement);
    REDER_ASSEMBLY_CLASS(ControllableConnectionElement);
    REDER_ASSEMBLY_CLASS(ForwardElement);
    REDER_ASSEMBLY_CLASS(AnimatorTriggerElement);
    REDER_ASSEMBLY_CLASS(CompoundGroup);
    REDER_ASSEMBLY_CLASS(CompoundInstanceElement);
    REDER_ASSEMBLY_CLASS(CountMeter);
    REDER_ASSEMBLY_CLASS(CameraFollowerElement);
    REDER_ASSEMBLY_CLASS(InputWire);
    REDER_ASSEMBLY_CLASS(InputWireList);
    REDER_ASSEMBLY_CLASS(SpawnDeathHandler);
    REDER_ASSEMBLY_CLASS(WiredCreatureSpawnElement);
    REDER_ASSEMBLY_CLASS(InputRouterElement);
    REDER_ASSEMBLY_CLASS(InputRelayElement);
    REDER_ASSEMBLY_CLASS(TransformControlElement);
    REDER_ASSEMBLY_CLASS(VectorSplitElement);
    REDER_ASSEMBLY_VALUE_TYPE(TimedOutputStep);
    REDER_ASSEMBLY_CLASS(TimedSequenceElement);
    REDER_ASSEMBLY_CLASS(TimestampRecord);
    REDER_ASSEMBLY_CLASS(TimestampLogElement);
    REDER_ASSEMBLY_CLASS(CounterElement);
    REDER_ASSEMBLY_CLASS(ListElementBase);
    REDER_ASSEMBLY_CLASS(StringListElement);
    REDER_ASSEMBLY_CLASS(FloatListElement);
    REDER_ASSEMBLY_CLASS(ColorListElement);
    REDER_ASSEMBLY_CLASS(Vector3ListElement);
    assembly.GenericDefinition<ListElementBase>("", "ListElement`1", kTypeAttributePublic | kTypeAttributeAbstract);
}
