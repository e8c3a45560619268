#include "game/world/market/MarketClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/input/OrientedTouchControl.h"
#include "game/world/market/DownloadProgressIndicator.h"
#include "game/world/market/ItemPriceTable.h"
#include "game/world/market/LevelGoalWidget.h"
#include "game/world/market/CounterGoalWidget.h"
#include "game/world/market/LevelGoalsPanel.h"
#include "game/world/market/MarketCatalogue.h"
#include "game/world/market/MarketKeeper.h"
#include "game/world/market/RemoteSwitchStore.h"
#include "game/world/market/SpeechBubble.h"
#include "game/world/market/TiltInput.h"

REDER_ASSEMBLY_BEGIN(RegisterMarketClasses)
    REDER_ASSEMBLY_CLASS(ItemKey);
    REDER_ASSEMBLY_CLASS(PriceEntry);
    REDER_ASSEMBLY_CLASS(ItemPriceTable);
    REDER_ASSEMBLY_CLASS(MarketCatalogue);
    REDER_ASSEMBLY_CLASS(SpeechBubble);
    REDER_ASSEMBLY_CLASS(MarketKeeper);
    REDER_ASSEMBLY_CLASS(RemoteSwitchRecord);
    REDER_ASSEMBLY_CLASS(RemoteSwitchStore);
    REDER_ASSEMBLY_CLASS(ScreenOrientationSource);
    REDER_ASSEMBLY_CLASS(OrientedTouchControl);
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
REDER_ASSEMBLY_END()
