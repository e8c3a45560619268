// A placement of a group of placed items in one colour.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/pose/PlacedItem.h"

class PlacementGroup final : public PlacementTransform
{
    REDER_CLASS(PlacementGroup, PlacementTransform);
    void ctor();
    static Ref<PlacementGroup> Create(Ref<System::Array<PlacedItem>> items);
    Ref<PlacementGroup> Clone() const;

    Ref<System::Array<PlacedItem>> items;
    RederEngine::Color color;
};
