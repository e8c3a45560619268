#include "game/levels/map/MapStandIns.h"

#include <string>
#include "api/core/GameObject.h"
#include "game/StandInCalls.h"
#include "game/input/GameInput.h"
#include "game/levels/map/MapLevelMarker.h"
#include "game/levels/map/MapPager.h"
#include "game/levels/map/MapPages.h"
#include "game/levels/map/MapSession.h"

void MapWalker::Init(const Ref<MapSession>& owner, const Ref<MapMarkerSlot>& onSlot)
{
    map = owner;
    slot = onSlot;
    target = nullptr;
    arrival = nullptr;
    walking = false;
    Ref<MapPage> page = onSlot->page;
    Ref<RederEngine::Transform> space = page && page->anchor ? page->anchor->get_transform() : owner->root;
    get_transform()->set_position(space->TransformPoint(onSlot->localPosition + onSlot->avatarOffset));
}

bool MapWalker::GoTowards(const Ref<MapMarkerSlot>& to, bool force, const Ref<System::Action>& arrived)
{
    if (!to || to.Get() == slot.Get())
        return false;
    const bool pathEmpty = !to->marker || !to->marker->open;
    if (pathEmpty && !force)
        return false;
    target = to;
    arrival = arrived;
    walking = true;
    StandInCalls::Note("MapWalker.GoTowards " + std::to_string(to->globalIndex));
    return true;
}

bool MapWalker::GoToLevelEntry(const Ref<MapPage>& page, const Ref<System::Action>& arrived)
{
    if (!slot || slot->page.Get() == page.Get() || page->slotCount == 0)
        return false;
    const bool later = page->index > slot->page->index;
    Ref<MapMarkerSlot> entry = (*page->slots)[later ? 0 : page->slotCount - 1];
    return GoTowards(entry, true, arrived);
}

void MapWalker::Arrive()
{
    if (!walking)
        return;
    walking = false;
    slot = target;
    target = nullptr;
    Ref<System::Action> done = arrival;
    arrival = nullptr;
    if (done)
        done->Invoke();
}

void WorldMapCanvas::SetLevel(int32_t index)
{
    shownPage = index;
    StandInCalls::Note("WorldMapCanvas.SetLevel " + std::to_string(index));
}

void MapLevelPanel::Show(const Ref<LevelAddress>& address, const Ref<MapLevelMarker>&, bool animate)
{
    shown = true;
    shownAddress = address;
    animated = animate;
}

void MapLevelPanel::Hide()
{
    shown = false;
}

void MapLevelPanel::RequestPlay(const Ref<System::Object>& level)
{
    if (onPlay)
        onPlay->Invoke(level);
}

void MenuNavigator::Init(const Ref<RederEngine::Component>& uiRoot, const Ref<GameInput>& layer, int32_t level)
{
    root = uiRoot;
    input = layer;
    focusLevel = level;
}

bool MenuNavigator::TrySelect(const Ref<System::Object>& item)
{
    if (!item || (input && input->IsBlocked()))
        return false;
    selected = item;
    return true;
}

void MenuNavigator::ReportState(int32_t state)
{
    if (stateChanged)
        stateChanged->Invoke(state);
}

void MapDialog::Show(const Ref<System::ActionOf<int32_t>>& onAnswer, const Ref<System::String>& text)
{
    callback = onAnswer;
    value = text;
    get_gameObject()->SetActive(true);
}

void MapPopup::Awake()
{
    input = New<GameInput>();
}

REDER_CLASS_BEGIN(MapDialog, "", "MapDialog")
    REDER_FIELD(callback);
    REDER_FIELD(value);
    REDER_METHOD(Show);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapPopup, "", "MapPopup")
    REDER_FIELD(input);
    REDER_METHOD(Awake);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapWalker, "", "MapWalker")
    REDER_FIELD(map);
    REDER_FIELD(slot);
    REDER_FIELD(target);
    REDER_FIELD(arrival);
    REDER_FIELD(walking);
    REDER_METHOD(Init);
    REDER_METHOD(GoTowards);
    REDER_METHOD(GoToLevelEntry);
    REDER_METHOD(Arrive);
    REDER_METHOD(get_IsWalking);
    REDER_METHOD(get_Slot);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WorldMapCanvas, "", "WorldMapCanvas")
    REDER_FIELD(shownPage);
    REDER_FIELD(interactable);
    REDER_FIELD(pager);
    REDER_METHOD(SetLevel);
    REDER_METHOD(SetInteractable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapLevelPanel, "", "MapLevelPanel")
    REDER_FIELD(map);
    REDER_FIELD(onPlay);
    REDER_FIELD(shown);
    REDER_FIELD(shownAddress);
    REDER_FIELD(animated);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(RequestPlay);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MenuNavigator, "", "MenuNavigator")
    REDER_FIELD(root);
    REDER_FIELD(input);
    REDER_FIELD(focusLevel);
    REDER_FIELD(selected);
    REDER_FIELD(adjusting);
    REDER_FIELD(stateChanged);
    REDER_METHOD(Init);
    REDER_METHOD(CancelAdjust);
    REDER_METHOD(TrySelect);
    REDER_METHOD(Release);
    REDER_METHOD(ReportState);
REDER_CLASS_END()
