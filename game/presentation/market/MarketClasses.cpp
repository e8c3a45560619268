#include "game/presentation/market/MarketClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/market/CounterGoalWidget.h"
#include "game/presentation/market/DownloadProgressIndicator.h"
#include "game/presentation/market/ItemPriceTable.h"
#include "game/presentation/market/LevelGoalWidget.h"
#include "game/presentation/market/LevelGoalsPanel.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/presentation/market/MarketKeeper.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/presentation/market/RemoteSwitchStore.h"
#include "game/presentation/market/ShopItemTile.h"
#include "game/presentation/market/SpeechBubble.h"
#include "game/presentation/market/TiltInput.h"

void RegisterMarketClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(ItemKey);
    REDER_ASSEMBLY_CLASS(PriceEntry);
    REDER_ASSEMBLY_CLASS(ItemPriceTable);
    REDER_ASSEMBLY_CLASS(MarketCatalogue);
    REDER_ASSEMBLY_CLASS(SpeechBubble);
    REDER_ASSEMBLY_CLASS(MarketKeeper);
    REDER_ASSEMBLY_CLASS(RemoteSwitchRecord);
    REDER_ASSEMBLY_CLASS(RemoteSwitchStore);
    REDER_ASSEMBLY_CLASS(TiltInput);
    REDER_ASSEMBLY_CLASS(ReachabilitySource);
    REDER_ASSEMBLY_CLASS(DownloadProgressIndicator);
    REDER_ASSEMBLY_CLASS(GoalSlot);
    REDER_ASSEMBLY_CLASS(LevelGoalsPanel);
    REDER_ASSEMBLY_VALUE_TYPE(GoalDisplay);
    REDER_ASSEMBLY_CLASS(LevelGoalWidget);
    REDER_ASSEMBLY_CLASS(CounterGoalWidget);
    REDER_ASSEMBLY_CLASS(RecordGoalWidget);
    REDER_ASSEMBLY_CLASS(PieceGoalWidget);
    REDER_ASSEMBLY_CLASS(TimeGoalWidget);
    REDER_ASSEMBLY_CLASS(MarketTextEvent);
    REDER_ASSEMBLY_CLASS(MarketFlagEvent);
    REDER_ASSEMBLY_CLASS(MarketScreen);
    REDER_ASSEMBLY_CLASS(ShopItemTile);
    REDER_ASSEMBLY_CLASS(ShopItemShownEvent);
    REDER_ASSEMBLY_CLASS(ShopItemSelectedEvent);
}
