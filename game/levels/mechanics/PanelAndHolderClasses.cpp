#include "game/levels/mechanics/PanelAndHolderClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/levels/mechanics/CharacterListElement.h"
#include "game/levels/mechanics/ControlPanel.h"
#include "game/levels/mechanics/DiagnosticsProbe.h"
#include "game/levels/mechanics/EventLogger.h"
#include "game/levels/mechanics/HolderRecords.h"
#include "game/levels/mechanics/SelectableForwarder.h"
#include "game/levels/mechanics/SpriteSheetEntry.h"
#include "game/levels/mechanics/SwipeEffectItem.h"
#include "game/levels/mechanics/SwipeEffects.h"
#include "game/levels/mechanics/TouchPad.h"
#include "game/levels/mechanics/TypeReference.h"
#include "game/levels/mechanics/VideoOverlayBridge.h"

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
