#include "game/presentation/hud/HudClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/hud/ChoiceOverlay.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/hud/MeterElement.h"
#include "game/presentation/hud/SegmentMeter.h"
#include "game/presentation/hud/TimedOverlay.h"
#include "game/presentation/hud/TouchLabel.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/hud/UIManagerPanels.h"

void RegisterHudClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TouchLabel);
    REDER_ASSEMBLY_CLASS(UIManagerHandler);
    REDER_ASSEMBLY_CLASS(PauseAgainHandler);
    REDER_ASSEMBLY_CLASS(UIManager::AnimatedPanel);
    REDER_ASSEMBLY_CLASS(UIManager::Toast);
    REDER_ASSEMBLY_CLASS(UIManager::PauseMenuLayout);
    REDER_ASSEMBLY_CLASS(PlatformBoolEvent);
    REDER_ASSEMBLY_CLASS(UIManager::PlatformEvent);
    REDER_ASSEMBLY_CLASS(UIManager::ScaledItem);
    REDER_ASSEMBLY_CLASS(UIManager::ScaledItems);
    REDER_ASSEMBLY_CLASS(MeterSegment);
    REDER_ASSEMBLY_CLASS(SegmentMeter);
    REDER_ASSEMBLY_CLASS(HudOverlay);
    REDER_ASSEMBLY_CLASS(HintPointerView);
    REDER_ASSEMBLY_CLASS(HintPointer);
    REDER_ASSEMBLY_CLASS(MeterElement);
    REDER_ASSEMBLY_CLASS(ChoiceOverlay);
    REDER_ASSEMBLY_CLASS(TimedOverlay);
    REDER_ASSEMBLY_CLASS(UIManager);
}
