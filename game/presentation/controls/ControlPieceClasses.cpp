#include "game/presentation/controls/ControlPieceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/controls/CounterElement.h"
#include "game/presentation/controls/CurveConveyor.h"
#include "game/presentation/controls/HangingPieces.h"
#include "game/presentation/controls/RemoteMaterialElement.h"
#include "game/presentation/controls/RoutePoint.h"
#include "game/presentation/controls/RouteAutoRunner.h"
#include "game/presentation/controls/SurfaceContactProbe.h"
#include "game/presentation/controls/ThrowConfig.h"
#include "game/presentation/controls/ThrowPlaceElement.h"
#include "game/presentation/controls/TimedOverlay.h"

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
    REDER_ASSEMBLY_VALUE_TYPE(RoutePoint);
    REDER_ASSEMBLY_CLASS(RecordedRoute);
    REDER_ASSEMBLY_CLASS(RecordedRouteList);
    REDER_ASSEMBLY_VALUE_TYPE(RouteFollower);
    REDER_ASSEMBLY_CLASS(RouteLevelFlow);
    REDER_ASSEMBLY_CLASS(RouteAutoRunner);
    REDER_ASSEMBLY_CLASS(ThrowResultHandler);
    REDER_ASSEMBLY_CLASS(ThrowConfig);
    REDER_ASSEMBLY_CLASS(ThrowFlight);
    REDER_ASSEMBLY_CLASS(ThrowSlot);
    REDER_ASSEMBLY_CLASS(PlacementRequest);
    REDER_ASSEMBLY_CLASS(ShotRelay);
    REDER_ASSEMBLY_CLASS(SlotReset);
    REDER_ASSEMBLY_CLASS(ThrowPlaceElement);
    REDER_ASSEMBLY_CLASS(RemoteMaterialCompanion);
    REDER_ASSEMBLY_CLASS(RemoteMaterialElement);
    REDER_ASSEMBLY_CLASS(TimedOverlay);
}
