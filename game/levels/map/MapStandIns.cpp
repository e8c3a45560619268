#include "game/levels/map/MapStandIns.h"

#include <string>
#include "api/core/GameObject.h"
#include "game/StandInCalls.h"
#include "game/levels/map/MapLevelMarker.h"
#include "game/levels/map/MapPager.h"
#include "game/levels/map/MapPages.h"
#include "game/levels/map/MapSession.h"

void MapMenuPanel::Open(bool animate)
{
    state = kOpen;
    StandInCalls::Note(std::string("MenuPanel.Open ") + (animate ? "animated" : "at once"));
}

void MapMenuPanel::Close(bool animate)
{
    state = kClosed;
    StandInCalls::Note(std::string("MenuPanel.Close ") + (animate ? "animated" : "at once"));
}

void MapModalOverlay::SetShown(bool shown)
{
    StandInCalls::Note(std::string("ModalOverlay.SetShown ") + (shown ? "true" : "false"));
}

REDER_CLASS_BEGIN(MapMenuPanel, "", "MapMenuPanel")
    REDER_FIELD(state);
    REDER_FIELD(owner);
    REDER_METHOD(Open);
    REDER_METHOD(Close);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapSlidePanel, "", "MapSlidePanel")
    REDER_FIELD(prepared);
    REDER_FIELD(open);
    REDER_METHOD(Prepare);
    REDER_METHOD(Close);
REDER_CLASS_END()
