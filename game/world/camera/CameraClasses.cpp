#include "game/world/camera/CameraClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraAreaElement.h"
#include "game/world/camera/CameraAttachment.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraFraming.h"
#include "game/world/camera/CameraPlane.h"
#include "game/world/camera/CameraService.h"
#include "game/world/camera/CameraState.h"
#include "game/world/camera/CameraTravelArea.h"
#include "game/world/camera/CameraZone.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/world/camera/DragProbe.h"
#include "game/world/camera/OffscreenIndicator.h"
#include "game/world/camera/OffscreenTracker.h"
#include "game/world/camera/ShakeEnvelope.h"
#include "game/world/camera/ViewPlacement.h"

void RegisterCameraClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_VALUE_TYPE(OffscreenEntry);
    REDER_ASSEMBLY_CLASS(OffscreenCallback);
    REDER_ASSEMBLY_CLASS(OffscreenTracker);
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
    REDER_ASSEMBLY_CLASS(IntroSettings);
    REDER_ASSEMBLY_CLASS(DecorationPieceBuilder);
    REDER_ASSEMBLY_CLASS(CameraPlane);
    REDER_ASSEMBLY_CLASS(ScreenRectHitArea);
    REDER_ASSEMBLY_CLASS(OffscreenIndicator);
}
