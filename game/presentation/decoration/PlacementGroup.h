#pragma once
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/presentation/decoration/PlacedItem.h"

class PrefabSetAsset;

class PlacementGroup final : public PlacementTransform
{
    REDER_CLASS(PlacementGroup, PlacementTransform);
    void ctor();
    static Ref<PlacementGroup> Create(Ref<System::Array<PlacedItem>> items);
    Ref<PlacementGroup> Clone() const;

    Ref<System::Array<PlacedItem>> items;
    RederEngine::Color color;
};
