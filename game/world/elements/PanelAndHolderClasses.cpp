#include "game/world/elements/PanelAndHolderClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/elements/CharacterListElement.h"
#include "game/presentation/controls/ControlPanel.h"
#include "game/world/elements/DiagnosticsProbe.h"
#include "game/world/elements/PressureButtonRecord.h"
#include "game/world/elements/InertTargetedElement.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/world/shapes/SpriteSheetEntry.h"
#include "game/presentation/controls/SwipeEffectItem.h"
#include "game/presentation/controls/SwipeEffects.h"
#include "game/presentation/controls/TouchPad.h"
#include "game/world/elements/TypeReference.h"
#include "game/presentation/screens/VideoOverlayBridge.h"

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
    REDER_ASSEMBLY_CLASS(DiagnosticsProbe);
    REDER_ASSEMBLY_CLASS(MarkerComponent);
    REDER_ASSEMBLY_CLASS(SpriteSheetEntry);
    REDER_ASSEMBLY_CLASS(HolderRecord);
    REDER_ASSEMBLY_CLASS(PressureButtonRecord);
    REDER_ASSEMBLY_CLASS(DetachRecord);
    REDER_ASSEMBLY_CLASS(MarkerSlotList);
    REDER_ASSEMBLY_CLASS(InertTargetedElement);
}
