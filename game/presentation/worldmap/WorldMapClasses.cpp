#include "game/presentation/worldmap/WorldMapClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/worldmap/AnimatedItemRow.h"
#include "game/presentation/worldmap/CameraMenuScreen.h"
#include "game/presentation/worldmap/DeferredCallScreen.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/worldmap/MapDialog.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/presentation/worldmap/MapNavigator.h"
#include "game/presentation/worldmap/MapPage.h"
#include "game/presentation/worldmap/MapPager.h"
#include "game/presentation/worldmap/MapRevealSequence.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/presentation/worldmap/MapTouchSurface.h"
#include "game/presentation/worldmap/MapWalker.h"
#include "game/presentation/worldmap/MarkerStatistic.h"
#include "game/presentation/worldmap/MenuPanel.h"
#include "game/presentation/worldmap/RecordBrowserWindow.h"
#include "game/presentation/worldmap/SlidingPanel.h"
#include "game/presentation/worldmap/TitleScreen.h"
#include "game/presentation/worldmap/WorldMapCanvas.h"

void RegisterWorldMapClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(MapSlotHandler);
    REDER_ASSEMBLY_CLASS(MapSlotLink);
    REDER_ASSEMBLY_CLASS(MapMarkerSlot);
    REDER_ASSEMBLY_CLASS(MapPage);
    REDER_ASSEMBLY_CLASS(MapPageList);
    REDER_ASSEMBLY_CLASS(MapPageHighlighter);
    REDER_ASSEMBLY_CLASS(MapWalker);
    REDER_ASSEMBLY_CLASS(WorldMapCanvas);
    REDER_ASSEMBLY_CLASS(MenuPanel);
    REDER_ASSEMBLY_CLASS(SlidingPanel);
    REDER_ASSEMBLY_CLASS(MapNavigator);
    REDER_ASSEMBLY_CLASS(MapDialog);
    REDER_ASSEMBLY_CLASS(MapPopup);
    REDER_ASSEMBLY_CLASS(MarkerStatistic);
    REDER_ASSEMBLY_CLASS(MarkerStatistics);
    REDER_ASSEMBLY_CLASS(MarkerIcon);
    REDER_ASSEMBLY_CLASS(MarkerBase);
    REDER_ASSEMBLY_CLASS(MapLevelMarker);
    REDER_ASSEMBLY_CLASS(MapRevealSequence);
    REDER_ASSEMBLY_CLASS(MapRevealStep);
    REDER_ASSEMBLY_CLASS(MapCameraFlight);
    REDER_ASSEMBLY_CLASS(MapPageChangeStep);
    REDER_ASSEMBLY_CLASS(MapTouchSurface);
    REDER_ASSEMBLY_CLASS(MapPager);
    REDER_ASSEMBLY_CLASS(LevelChosenHandler);
    REDER_ASSEMBLY_CLASS(MapScreenHost);
    REDER_ASSEMBLY_CLASS(AnimatedItemRow::Item);
    REDER_ASSEMBLY_CLASS(AnimatedItemRow);
    REDER_ASSEMBLY_CLASS(TitleLogo);
    REDER_ASSEMBLY_CLASS(OutroFunction);
    REDER_ASSEMBLY_CLASS(TitleContinueHandler);
    REDER_ASSEMBLY_CLASS(TitleScreen);
    REDER_ASSEMBLY_CLASS(CameraMenuScreen);
    REDER_ASSEMBLY_CLASS(DeferredCallData);
    REDER_ASSEMBLY_CLASS(ScreenCompanion);
    REDER_ASSEMBLY_CLASS(DelayCoroutine);
    REDER_ASSEMBLY_CLASS(DeferredCallScreen);
    REDER_ASSEMBLY_CLASS(RecordBrowserWindow);
    REDER_ASSEMBLY_CLASS(Hud);
    REDER_ASSEMBLY_CLASS(HudTimeObjective);
    REDER_ASSEMBLY_CLASS(HintBubble);
}
