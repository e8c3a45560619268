// The world map's pages of marker slots and their highlight.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/services/input/TouchTarget.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"

class MapMarkerSlot;
class MapSession;

class MapPage final : public System::Object
{
    REDER_CLASS(MapPage, System::Object);
    void ctor() { slots = System::Array<MapMarkerSlot>::New(0); }

    RederEngine::Vector3 GetWorldPosition(const Ref<RederEngine::Transform>& fallback);
    void SetAnchorEnabled(bool on);
    void SetSlotsHighlighted(bool on);

    RederEngine::Vector3 localPosition;
    Ref<TouchTarget> anchor;
    Ref<System::Array<MapMarkerSlot>> slots;
    int32_t slotCount;
    int32_t index;
};

class MapPageList final : public System::Object
{
    REDER_CLASS(MapPageList, System::Object);
    void ctor() { pages = System::Array<MapPage>::New(0); }
    Ref<System::Array<MapPage>> pages;
};

class MapPageHighlighter final : public System::Object
{
    REDER_CLASS(MapPageHighlighter, System::Object);
    void ctor(Ref<MapSession> owner);
    void Select(int32_t page, bool force);
    void Apply(bool on);

    int32_t index;
    Ref<MapSession> map;
};
