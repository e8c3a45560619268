// A stored decoration layout: groups of placed items (each group with its own placement and a
// tint over its items), the prefab set the items' indices name, and the palettes that recolour
// the whole layout at run time, with objects outside it that follow them.
#pragma once
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/world/decoration/PlacementGroup.h"

class PrefabSetAsset;

class GroupPalette final : public System::Object
{
    REDER_CLASS(GroupPalette, System::Object);
    void ctor();

    RederEngine::Color color;
    Ref<System::Array<RederEngine::Color>> itemColors; // one per item of the group
};

class LayoutPalette final : public System::Object
{
    REDER_CLASS(LayoutPalette, System::Object);
    void ctor();
    Ref<RederEngine::Object> get_Reference() { return reference; }
    // The palette colour of item k of group g: the item's colour times the group's.
    RederEngine::Color PieceColor(int32_t group, int32_t item);

    Ref<RederEngine::Object> reference;
    Ref<System::Array<GroupPalette>> groups;                // one per layout group
    Ref<System::Array<RederEngine::Color>> extraColors;     // one per extra target
};

class ExtraColorTargets final : public System::Object
{
    REDER_CLASS(ExtraColorTargets, System::Object);
    void ctor();
    void Apply(Ref<LayoutPalette> palette);
    int32_t get_Count() const { return targets->get_Length(); }

    Ref<System::Array<RederEngine::Object>> targets; // each an IColorTarget
};

class PlacementLayout final : public System::Object
{
    REDER_CLASS(PlacementLayout, System::Object);
    void ctor();
    // Shares the prefab set; palettes, extra targets and the initial index start empty.
    Ref<PlacementLayout> Clone() const;
    // Moves group tints above 1 into the items and stores the items packed.
    void EncodeColors();
    void DecodeColors();

    Ref<System::Array<PlacementGroup>> groups;
    Ref<PrefabSetAsset> prefabSet;
    Ref<System::Array<LayoutPalette>> palettes;
    Ref<ExtraColorTargets> extraTargets;
    int32_t initialPalette;
};
