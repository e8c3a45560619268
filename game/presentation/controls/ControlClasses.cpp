#include "game/presentation/controls/ControlClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/controls/AnimatedToggleButton.h"
#include "game/presentation/controls/ControlLayout.h"
#include "game/presentation/controls/ControlPanel.h"
#include "game/presentation/controls/ControlSchemeBase.h"
#include "game/presentation/controls/ControlSchemeBridge.h"
#include "game/presentation/controls/DecimalField.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/presentation/controls/HoldButton.h"
#include "game/presentation/controls/JoystickTouchPad.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/presentation/controls/ProfileMismatchEvent.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/presentation/controls/SwipeEffectItem.h"
#include "game/presentation/controls/SwipeEffects.h"
#include "game/presentation/controls/TouchButton.h"
#include "game/presentation/controls/TouchControlArea.h"
#include "game/presentation/controls/TouchJoystick.h"
#include "game/presentation/controls/TouchPad.h"
#include "game/presentation/controls/TouchStick.h"

void RegisterControlClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ScreenOrientationSource);
    REDER_ASSEMBLY_CLASS(OrientedTouchControl);
    REDER_ASSEMBLY_CLASS(AnimatedToggleButton);
    REDER_ASSEMBLY_CLASS(SpriteState);
    REDER_ASSEMBLY_CLASS(SpriteStateSwitcher);
    REDER_ASSEMBLY_CLASS(SlotCountEvent);
    REDER_ASSEMBLY_CLASS(SlotRow);
    REDER_ASSEMBLY_CLASS(PoseClipStarter);
    REDER_ASSEMBLY_CLASS(LocalScaleProbe);
    REDER_ASSEMBLY_CLASS(HoldButtonHandler);
    REDER_ASSEMBLY_CLASS(HoldButton);
    REDER_ASSEMBLY_CLASS(CommandCallback);
    REDER_ASSEMBLY_CLASS(AimCallback);
    REDER_ASSEMBLY_CLASS(ControlSchemeBase);
    REDER_ASSEMBLY_VALUE_TYPE(ProbeHit);
    REDER_ASSEMBLY_CLASS(ControlCommandHandler);
    REDER_ASSEMBLY_CLASS(ProbeHandler);
    REDER_ASSEMBLY_CLASS(TouchControlArea);
    REDER_ASSEMBLY_VALUE_TYPE(GroundMemory);
    REDER_ASSEMBLY_CLASS(HeroControls);
    REDER_ASSEMBLY_CLASS(ArrowEntry);
    REDER_ASSEMBLY_CLASS(DirectionArrows);
    REDER_ASSEMBLY_CLASS(DirectionPointer);
    REDER_ASSEMBLY_CLASS(ControlLayout);
    REDER_ASSEMBLY_CLASS(PanelQuery);
    REDER_ASSEMBLY_CLASS(PanelDirectionHandler);
    REDER_ASSEMBLY_CLASS(ControlTouchPanel);
    REDER_ASSEMBLY_CLASS(ControlSchemeBridge);
    REDER_ASSEMBLY_CLASS(ControlPanel);
    REDER_ASSEMBLY_CLASS(SwipeEffectItem);
    REDER_ASSEMBLY_CLASS(SwipeEffectShowing);
    REDER_ASSEMBLY_CLASS(SwipeEffects);
    REDER_ASSEMBLY_CLASS(TouchPad);
    REDER_ASSEMBLY_CLASS(TouchButton);
    REDER_ASSEMBLY_CLASS(DecimalField);
    REDER_ASSEMBLY_CLASS(ProfileMismatchEvent);
    REDER_ASSEMBLY_CLASS(TouchStickEvent);
    REDER_ASSEMBLY_CLASS(TouchJoystick);
    REDER_ASSEMBLY_CLASS(JoystickTouchPad);
    REDER_ASSEMBLY_CLASS(TapRecord);
    REDER_ASSEMBLY_CLASS(TripleTapTarget);
    REDER_ASSEMBLY_CLASS(TouchStick);
}
