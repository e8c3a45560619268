#include "game/presentation/worldmap/MapPage.h"

#include "api/core/GameObject.h"
#include "game/session/interfaces/MapSession.h"

RederEngine::Vector3 MapPage::GetWorldPosition(const Ref<RederEngine::Transform>& fallback)
{
    Ref<RederEngine::Transform> space = anchor ? anchor->get_transform() : fallback;
    return space->TransformPoint(localPosition);
}

void MapPage::SetAnchorEnabled(bool on)
{
    if (anchor)
        anchor->set_enabled(on);
}

void MapPage::SetSlotsHighlighted(bool on)
{
    for (int32_t i = 0; i < slots->get_Length(); ++i)
        (*slots)[i]->SetHighlighted(on);
}

void MapPageHighlighter::ctor(Ref<MapSession> owner)
{
    index = -1;
    map = owner;
}

void MapPageHighlighter::Select(int32_t page, bool force)
{
    if (page == index && !force)
        return;
    Apply(false);
    index = page;
    Apply(true);
}

void MapPageHighlighter::Apply(bool on)
{
    if (index >= 0)
        (*map->pages->pages)[index]->SetSlotsHighlighted(on);
}

REDER_CLASS_BEGIN(MapPage, "", "MapPage")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(localPosition);
    REDER_FIELD(anchor);
    REDER_FIELD(slots);
    REDER_FIELD_ACCESS(slotCount, kFieldPrivate);
    REDER_FIELD_ACCESS(index, kFieldPrivate);
    REDER_METHOD(GetWorldPosition);
    REDER_METHOD(SetAnchorEnabled);
    REDER_METHOD(SetSlotsHighlighted);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapPageList, "", "MapPageList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(pages);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapPageHighlighter, "", "MapPageHighlighter")
    REDER_FIELD(index);
    REDER_FIELD(map);
    REDER_METHOD(Select);
    REDER_METHOD(Apply);
REDER_CLASS_END()
