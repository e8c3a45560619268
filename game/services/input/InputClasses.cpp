#include "game/services/input/InputClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/input/ColliderClick.h"
#include "game/services/input/ConfigPaths.h"
#include "game/services/input/ControllerPluginTest.h"
#include "game/services/input/ControllerRumble.h"
#include "game/services/input/FolderCopy.h"
#include "game/services/input/InjectedTouchRecord.h"
#include "game/services/input/LayerTriggerFilter.h"
#include "game/services/input/MotionEffect.h"
#include "game/services/input/MotionTracker.h"
#include "game/services/input/PadRumble.h"
#include "game/services/input/PointerFollower.h"
#include "game/services/input/PopupMarkers.h"
#include "game/services/input/PressScaleButton.h"
#include "game/services/input/StickTracker.h"
#include "game/services/input/TintedTextButton.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchGesture.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/TouchTarget.h"
#include "game/services/input/TrailTimeEffect.h"
#include "game/services/input/UIJoystick.h"
#include "game/services/input/UiMarkerPool.h"

void RegisterInputClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ControllerRumble);
    REDER_ASSEMBLY_CLASS(RumbleControllers);
    REDER_ASSEMBLY_CLASS(TouchEventArgs);
    REDER_ASSEMBLY_CLASS(TouchEventHandler);
    REDER_ASSEMBLY_CLASS(TouchRecord);
    REDER_ASSEMBLY_VALUE_TYPE(InjectedTouch);
    REDER_ASSEMBLY_VALUE_TYPE(TouchPlacement);
    REDER_ASSEMBLY_CLASS(TouchTarget);
    REDER_ASSEMBLY_CLASS(TouchInputManager);
    REDER_ASSEMBLY_CLASS(StickTracker);
    REDER_ASSEMBLY_CLASS(SwipeHandler);
    REDER_ASSEMBLY_CLASS(TouchGesture);
    REDER_ASSEMBLY_CLASS(ScaleFactor);
    REDER_ASSEMBLY_CLASS(PressScaleButton);
    REDER_ASSEMBLY_VALUE_TYPE(JoystickPointer);
    REDER_ASSEMBLY_CLASS(UIJoystick::StickEvent);
    REDER_ASSEMBLY_CLASS(UIJoystick);
    REDER_ASSEMBLY_CLASS(ClickHandler);
    REDER_ASSEMBLY_CLASS(ColliderClick);
    REDER_ASSEMBLY_CLASS(LayerTriggerHandler);
    REDER_ASSEMBLY_CLASS(LayerTriggerFilter);
    REDER_ASSEMBLY_CLASS(FolderCopy);
    REDER_ASSEMBLY_CLASS(ConfigPaths);
    REDER_ASSEMBLY_CLASS(PadRumble);
    REDER_ASSEMBLY_CLASS(TintedTextButton);
    REDER_ASSEMBLY_CLASS(PopupMarker);
    REDER_ASSEMBLY_CLASS(PopupMarkers);
    REDER_ASSEMBLY_CLASS(UiMarkerPool);
    REDER_ASSEMBLY_CLASS(PointerFollower);
    REDER_ASSEMBLY_CLASS(MotionEffect);
    REDER_ASSEMBLY_CLASS(MotionTracker);
    REDER_ASSEMBLY_CLASS(TrailTimeEffect);
    REDER_ASSEMBLY_CLASS(TouchTargetBase);
    REDER_ASSEMBLY_CLASS(EmptyRecord);
    REDER_ASSEMBLY_CLASS(InjectedTouchRecord);
    REDER_ASSEMBLY_CLASS(ControllerPluginTest);
}
