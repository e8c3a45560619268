#include "game/world/relays/RelayClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/relays/CollisionMethodTooltip.h"
#include "game/world/relays/ConditionRelay.h"
#include "game/world/relays/DirectionalTriggerRelay.h"
#include "game/world/relays/EventForwarder.h"
#include "game/world/relays/MethodInvokers.h"
#include "game/world/relays/MethodRelay.h"
#include "game/world/relays/PairMethodTooltip.h"
#include "game/world/relays/TriggerRelay.h"

void RegisterRelayClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ConditionRelay);
    REDER_ASSEMBLY_CLASS(BoolEventComponent);
    REDER_ASSEMBLY_CLASS(ColorEventComponent);
    REDER_ASSEMBLY_CLASS(MethodRelay);
    REDER_ASSEMBLY_CLASS(ForwardedObject);
    REDER_ASSEMBLY_CLASS(ForwardedObjectEvent);
    REDER_ASSEMBLY_CLASS(EventForwarder);
    REDER_ASSEMBLY_CLASS(IPairSide);
    REDER_ASSEMBLY_CLASS(TriggerRelay);
    REDER_ASSEMBLY_CLASS(ColliderEvent);
    REDER_ASSEMBLY_CLASS(FieldTooltipAttribute);
    REDER_ASSEMBLY_CLASS(PairMethodTooltip);
    REDER_ASSEMBLY_CLASS(ColliderMethodTooltip);
    REDER_ASSEMBLY_CLASS(CollisionMethodTooltip);
    REDER_ASSEMBLY_CLASS(OnlyColliderTooltip);
    REDER_ASSEMBLY_CLASS(TriggerMethodInvoker);
    REDER_ASSEMBLY_CLASS(TriggerMethodInvoker1);
    REDER_ASSEMBLY_CLASS(CollisionMethodInvoker);
    REDER_ASSEMBLY_CLASS(DirectionalTriggerRelay);
}
