#include "game/levels/map/MapClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/levels/map/MapLevelMarker.h"
#include "game/levels/map/MapPager.h"
#include "game/levels/map/MapPages.h"
#include "game/levels/map/MapRevealSequence.h"
#include "game/levels/map/MapScreenHost.h"
#include "game/levels/map/MapSession.h"
#include "game/levels/map/MapStandIns.h"
#include "game/levels/map/MapTouchSurface.h"

void RegisterMapClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(MapSlotHandler);
    REDER_ASSEMBLY_CLASS(MapSlotLink);
    REDER_ASSEMBLY_CLASS(MapMarkerSlot);
    REDER_ASSEMBLY_CLASS(MapPage);
    REDER_ASSEMBLY_CLASS(MapPageList);
    REDER_ASSEMBLY_CLASS(MapPageHighlighter);
    REDER_ASSEMBLY_CLASS(MapWalker);
    REDER_ASSEMBLY_CLASS(WorldMapCanvas);
    REDER_ASSEMBLY_CLASS(MapLevelPanel);
    REDER_ASSEMBLY_CLASS(MenuNavigator);
    REDER_ASSEMBLY_CLASS(MapDialog);
    REDER_ASSEMBLY_CLASS(MapPopup);
    REDER_ASSEMBLY_CLASS(MarkerStatistic);
    REDER_ASSEMBLY_CLASS(MarkerStatistics);
    REDER_ASSEMBLY_CLASS(MarkerIcon);
    REDER_ASSEMBLY_CLASS(MarkerBase);
    REDER_ASSEMBLY_CLASS(MapLevelMarker);
    REDER_ASSEMBLY_CLASS(MapHandle);
    REDER_ASSEMBLY_CLASS(MapSession);
    REDER_ASSEMBLY_CLASS(MapRevealSequence);
    REDER_ASSEMBLY_CLASS(MapRevealStep);
    REDER_ASSEMBLY_CLASS(MapCameraFlight);
    REDER_ASSEMBLY_CLASS(MapPageChangeStep);
    REDER_ASSEMBLY_CLASS(MapTouchSurface);
    REDER_ASSEMBLY_CLASS(MapPager);
    REDER_ASSEMBLY_CLASS(ScreenBehaviour);
    REDER_ASSEMBLY_CLASS(LevelChosenHandler);
    REDER_ASSEMBLY_CLASS(MapScreenHost);
}
