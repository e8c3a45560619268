#include "game/session/wiring/WiringClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/IInputReceiver.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

void RegisterWiringClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(LevelElement::Connection);
    REDER_ASSEMBLY_CLASS(LevelElement::ConnectionList);
    REDER_ASSEMBLY_CLASS(LevelElement::OutputTable);
    REDER_ASSEMBLY_CLASS(LevelElement);
    REDER_ASSEMBLY_CLASS(PointElement);
    REDER_ASSEMBLY_CLASS(ObjectOperationsElement);
    REDER_ASSEMBLY_CLASS(TargetedElement);
    REDER_ASSEMBLY_CLASS(LevelSpace);
    REDER_ASSEMBLY_CLASS(BodyDependent);
    REDER_ASSEMBLY_CLASS(ElementMenuAttribute);
    REDER_ASSEMBLY_CLASS(IInputReceiver);
}
