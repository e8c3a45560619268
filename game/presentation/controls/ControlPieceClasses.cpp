#include "game/presentation/controls/ControlPieceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/logic/CounterElement.h"
#include "game/world/bodies/CurveConveyor.h"
#include "game/world/contraptions/HangingPieces.h"
#include "game/characters/body/SurfaceContactProbe.h"
#include "game/world/elements/ThrowConfig.h"
#include "game/world/elements/ThrowPlaceElement.h"
#include "game/presentation/hud/TimedOverlay.h"

void RegisterControlPieceClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CounterElement);
    REDER_ASSEMBLY_VALUE_TYPE(ConveyorRider);
    REDER_ASSEMBLY_CLASS(CurveConveyor);
    REDER_ASSEMBLY_CLASS(TargetReference);
    REDER_ASSEMBLY_CLASS(RopeHangAnchor);
    REDER_ASSEMBLY_CLASS(RopeHangerElement);
    REDER_ASSEMBLY_CLASS(SnapTrap);
    REDER_ASSEMBLY_CLASS(SurfaceContactProbe);
    REDER_ASSEMBLY_CLASS(ThrowResultHandler);
    REDER_ASSEMBLY_CLASS(ThrowConfig);
    REDER_ASSEMBLY_CLASS(ThrowFlight);
    REDER_ASSEMBLY_CLASS(ThrowSlot);
    REDER_ASSEMBLY_CLASS(PlacementRequest);
    REDER_ASSEMBLY_CLASS(ShotRelay);
    REDER_ASSEMBLY_CLASS(SlotReset);
    REDER_ASSEMBLY_CLASS(ThrowPlaceElement);
    REDER_ASSEMBLY_CLASS(TimedOverlay);
}
