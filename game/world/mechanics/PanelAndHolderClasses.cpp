#include "game/world/mechanics/PanelAndHolderClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/mechanics/CharacterListElement.h"
#include "game/world/mechanics/ControlPanel.h"
#include "game/world/mechanics/DiagnosticsProbe.h"
#include "game/world/mechanics/EventLogger.h"
#include "game/world/mechanics/PressureButtonRecord.h"
#include "game/world/mechanics/InertTargetedElement.h"
#include "game/world/mechanics/SelectableForwarder.h"
#include "game/world/mechanics/SpriteSheetEntry.h"
#include "game/world/mechanics/SwipeEffectItem.h"
#include "game/world/mechanics/SwipeEffects.h"
#include "game/world/mechanics/TouchPad.h"
#include "game/world/mechanics/TypeReference.h"
#include "game/world/mechanics/VideoOverlayBridge.h"

void RegisterPanelAndHolderClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ControlPanel);
    REDER_ASSEMBLY_CLASS(SwipeEffectItem);
    REDER_ASSEMBLY_CLASS(SwipeEffectShowing);
    REDER_ASSEMBLY_CLASS(SwipeEffects);
    REDER_ASSEMBLY_CLASS(TouchPad);
    REDER_ASSEMBLY_CLASS(TypeReference);
    REDER_ASSEMBLY_CLASS(SelectableForwarder);
    REDER_ASSEMBLY_CLASS(CharacterListElement);
    REDER_ASSEMBLY_CLASS(VideoOverlayBridge);
    REDER_ASSEMBLY_CLASS(EventLogger);
    REDER_ASSEMBLY_CLASS(DiagnosticsProbe);
    REDER_ASSEMBLY_CLASS(MarkerComponent);
    REDER_ASSEMBLY_CLASS(SpriteSheetEntry);
    REDER_ASSEMBLY_CLASS(HolderRecord);
    REDER_ASSEMBLY_CLASS(PressureButtonRecord);
    REDER_ASSEMBLY_CLASS(DetachRecord);
    REDER_ASSEMBLY_CLASS(MarkerSlotList);
    REDER_ASSEMBLY_CLASS(InertTargetedElement);
}
