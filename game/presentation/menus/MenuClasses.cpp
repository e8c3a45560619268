#include "game/presentation/menus/MenuClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/menus/ChangeCountedPair.h"
#include "game/presentation/menus/CharacterPalette.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/HudFocusAdapter.h"
#include "game/presentation/menus/LevelResourceName.h"
#include "game/presentation/menus/LevelSupport.h"
#include "game/presentation/menus/MapEventsElement.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/MapSlotsElement.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/presentation/menus/NavigationCursor.h"
#include "game/presentation/menus/OverlayScreen.h"
#include "game/presentation/menus/ScreenBehaviour.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/presentation/menus/SessionScreen.h"
#include "game/presentation/menus/TransitionCover.h"

void RegisterMenuClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(MapSlotsElement);
    REDER_ASSEMBLY_CLASS(SupportReceiver);
    REDER_ASSEMBLY_CLASS(LevelSupport);
    REDER_ASSEMBLY_CLASS(MapEventsElement);
    REDER_ASSEMBLY_CLASS(LevelResourceName);
    REDER_ASSEMBLY_VALUE_TYPE(PointerIdleTracker);
    REDER_ASSEMBLY_CLASS(LevelEntryRequest);
    REDER_ASSEMBLY_CLASS(MapMenu);
    REDER_ASSEMBLY_CLASS(MapEntryRequest);
    REDER_ASSEMBLY_CLASS(TransitionCover);
    REDER_ASSEMBLY_CLASS(ChangeCountedPair);
    REDER_ASSEMBLY_CLASS(ObjectReferenceHolder);
    REDER_ASSEMBLY_CLASS(SessionScreen);
    REDER_ASSEMBLY_CLASS(OverlayScreen);
    REDER_ASSEMBLY_CLASS(CharacterPalette);
    REDER_ASSEMBLY_CLASS(ScreenBehaviour);
    REDER_ASSEMBLY_CLASS(MenuNavigator);
    REDER_ASSEMBLY_CLASS(ISelectableControl);
    REDER_ASSEMBLY_CLASS(SelectableControl);
    REDER_ASSEMBLY_VALUE_TYPE(SelectableWrapper);
    REDER_ASSEMBLY_CLASS(NavigationCursor);
    REDER_ASSEMBLY_CLASS(TextEvent);
    REDER_ASSEMBLY_CLASS(ChoiceRequest);
    REDER_ASSEMBLY_CLASS(ChoiceButton);
    REDER_ASSEMBLY_CLASS(ChoiceDialog);
    REDER_ASSEMBLY_CLASS(SelectableForwarder);
    REDER_ASSEMBLY_CLASS(HudFocusAdapter);
}
