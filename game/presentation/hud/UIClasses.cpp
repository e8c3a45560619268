#include "game/presentation/hud/UIClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/bodies/BodyPoseMoverElement.h"
#include "game/presentation/panels/BusyIndicator.h"
#include "game/world/bodies/KinematicMoverElement.h"
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/NavigationCursor.h"
#include "game/presentation/controls/AnimatedToggleButton.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/presentation/hud/MeterElement.h"
#include "game/presentation/market/ItemCatalogue.h"
#include "game/world/pieces/SpecialPickup.h"
#include "game/presentation/market/ShopItemTile.h"
#include "game/presentation/hud/SegmentMeter.h"
#include "game/presentation/hud/UIManagerPanels.h"
#include "game/framework/utils/VectorListUtils.h"
#include "game/framework/timing/WaitAction.h"
#include "game/presentation/settings/OptionSwitch.h"

void RegisterUIClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(WaitAction);
    REDER_ASSEMBLY_CLASS(OptionSwitch);
    REDER_ASSEMBLY_CLASS(VectorListUtils);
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
    REDER_ASSEMBLY_CLASS(MarketTextEvent);
    REDER_ASSEMBLY_CLASS(MarketFlagEvent);
    REDER_ASSEMBLY_CLASS(MarketScreen);
    REDER_ASSEMBLY_CLASS(ShopItemTile);
    REDER_ASSEMBLY_CLASS(ShopItemShownEvent);
    REDER_ASSEMBLY_CLASS(ShopItemSelectedEvent);
    REDER_ASSEMBLY_CLASS(SpecialPickup);
    REDER_ASSEMBLY_CLASS(ItemCatalogue);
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
    REDER_ASSEMBLY_CLASS(BusyIndicator);
    REDER_ASSEMBLY_CLASS(HintPointerView);
    REDER_ASSEMBLY_CLASS(HintPointer);
    REDER_ASSEMBLY_CLASS(AnimatedToggleButton);
    REDER_ASSEMBLY_CLASS(ItemChoiceEvent);
    REDER_ASSEMBLY_CLASS(ItemUnlockedTest);
    REDER_ASSEMBLY_CLASS(ItemListView);
    REDER_ASSEMBLY_CLASS(ItemSelectScreen);
    REDER_ASSEMBLY_CLASS(SpriteState);
    REDER_ASSEMBLY_CLASS(SpriteStateSwitcher);
    REDER_ASSEMBLY_CLASS(SlotCountEvent);
    REDER_ASSEMBLY_CLASS(SlotRow);
    REDER_ASSEMBLY_CLASS(MoverPose);
    REDER_ASSEMBLY_CLASS(PoseAnimatorBase);
    REDER_ASSEMBLY_CLASS(PoseAnimator);
    REDER_ASSEMBLY_CLASS(LocalPositionPoseAnimator);
    REDER_ASSEMBLY_CLASS(AnchoredPositionPoseAnimator);
    REDER_ASSEMBLY_CLASS(RotationPoseAnimator);
    REDER_ASSEMBLY_CLASS(KinematicBodyPoseAnimator);
    REDER_ASSEMBLY_CLASS(PoseAnimatorGroup);
    REDER_ASSEMBLY_CLASS(PoseMoveRecord);
    REDER_ASSEMBLY_CLASS(BodyPoseMoverElement);
    REDER_ASSEMBLY_CLASS(KinematicMoverElement);
    REDER_ASSEMBLY_CLASS(MeterElement);
}
