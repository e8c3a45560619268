#include "game/world/camera/CameraClasses.h"

#include "game/world/camera/CameraAreaElement.h"
#include "game/world/camera/ShakeEnvelope.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraFraming.h"
#include "game/world/camera/CameraService.h"
#include "game/world/camera/CameraTravelArea.h"
#include "game/services/input/ControllerRumble.h"
#include "game/world/camera/DragProbe.h"
#include "game/world/relays/TriggerPairRelay.h"

REDER_CLASS_BEGIN(ControllerRumble, "", "ControllerRumble")
    REDER_METHOD(Rumble);
    REDER_METHOD(StopRumble);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RumbleControllers, "", "RumbleControllers")
    REDER_STATICS();
    REDER_STATIC_FIELD(active);
    REDER_METHOD(get_Active);
    REDER_METHOD(set_Active);
REDER_CLASS_END()

void RegisterCameraClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CameraState);
    REDER_ASSEMBLY_CLASS(CameraModifier);
    REDER_ASSEMBLY_CLASS(CameraUpdateHandler);
    REDER_ASSEMBLY_CLASS(CameraService);
    REDER_ASSEMBLY_CLASS(CameraAttachment);
    REDER_ASSEMBLY_CLASS(CameraExtentKeeper);
    REDER_ASSEMBLY_CLASS(ScreenPointer);
    REDER_ASSEMBLY_CLASS(ParentOriginSnap);
    REDER_ASSEMBLY_CLASS(DragProbe);
    REDER_ASSEMBLY_CLASS(CameraZone);
    REDER_ASSEMBLY_CLASS(ShakeEnvelope);
    REDER_ASSEMBLY_CLASS(CameraEffect);
    REDER_ASSEMBLY_CLASS(PositionShake);
    REDER_ASSEMBLY_CLASS(RotationShake);
    REDER_ASSEMBLY_CLASS(CameraDirector);
    REDER_ASSEMBLY_CLASS(ControllerRumble);
    REDER_ASSEMBLY_CLASS(RumbleControllers);
    REDER_ASSEMBLY_CLASS(CameraAreaSettings);
    REDER_ASSEMBLY_CLASS(CameraAreaElement);
    REDER_ASSEMBLY_VALUE_TYPE(ViewPlacement);
    REDER_ASSEMBLY_CLASS(IViewPlacementTarget);
    REDER_ASSEMBLY_CLASS(TransformPlacementTarget);
    REDER_ASSEMBLY_CLASS(CameraTravelArea);
    REDER_ASSEMBLY_CLASS(ViewportAnchorRoot);
    REDER_ASSEMBLY_CLASS(ViewportAnchor);
    REDER_ASSEMBLY_CLASS(WrapScroller);
    REDER_ASSEMBLY_CLASS(FramingChangedHandler);
    REDER_ASSEMBLY_CLASS(CameraFraming);
    REDER_ASSEMBLY_CLASS(ScrollingFraming);
    REDER_ASSEMBLY_CLASS(TriggerPairRelay);
}
