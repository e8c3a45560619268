#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/presentation/worldmap/MapPage.h"

#include "api/core/GameObject.h"
#include "game/session/context/GameContext.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/session/interfaces/MapSession.h"

void MapMarkerSlot::Setup(const Ref<MapPage>& owner, const Ref<MapLevelMarker>& levelMarker, const Ref<RederEngine::Transform>& parent)
{
    page = owner;
    marker = levelMarker;
    marker->set_Order(GameContext::get_Instance()->get_GameBaseOrder());
    Ref<RederEngine::Transform> own = marker->get_transform();
    own->SetParent(parent, true);
    own->set_localPosition(localPosition);
    AttachLink();
    link->set_enabled(false);
    focus->set_enabled(false);
}

void MapMarkerSlot::AttachLink()
{
    link = marker->get_gameObject()->AddComponent<MapSlotLink>();
    link->slot = this;
    focus = marker->get_gameObject()->AddComponent<SelectableForwarder>();
    focus->inner = this;
    // Focused only on purpose: no move from the level panel's controls lands on a marker.
    RederEngine::UI::Navigation none = RederEngine::UI::Navigation::DefaultNavigation();
    none.set_mode(RederEngine::UI::NavigationMode::None);
    focus->set_navigation(none);
}

void MapMarkerSlot::SetHighlighted(bool on)
{
    if (!marker)
        return;
    link->set_enabled(on && marker->open);
    focus->set_enabled(on && marker->open);
}

void MapMarkerSlot::Activate()
{
    marker->PerformTap();
    if (onActivated)
        onActivated->Invoke(this);
}

void MapMarkerSlot::PlayReveal(const Ref<System::Action>& callback, const Ref<MapSession>& map)
{
    marker->PlayReveal(callback, map);
}

REDER_CLASS_BEGIN(MapSlotHandler, "", "MapSlotHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapSlotLink, "", "MapSlotLink")
    REDER_FIELD_ACCESS(slot, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapMarkerSlot, "", "MapMarkerSlot")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(ISelectableControl);
    REDER_FIELD_ACCESS(link, kFieldPrivate);
    REDER_FIELD_ACCESS(focus, kFieldPrivate);
    REDER_FIELD_ACCESS(marker, kFieldPrivate);
    REDER_FIELD_ACCESS(address, kFieldPrivate);
    REDER_FIELD(localPosition);
    REDER_FIELD(avatarOffset);
    REDER_FIELD_ACCESS(page, kFieldPrivate);
    REDER_FIELD_ACCESS(globalIndex, kFieldPrivate);
    REDER_FIELD(special);
    REDER_FIELD_ACCESS(onActivated, kFieldPrivate);
    REDER_METHOD(Setup);
    REDER_METHOD(SetHighlighted);
    REDER_METHOD(Activate);
    REDER_METHOD(Click);
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_Marker);
    REDER_METHOD(PlayReveal);
REDER_CLASS_END()
