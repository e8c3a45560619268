#include "game/world/decoration/PlacementGroup.h"
#include "game/world/decoration/PlacementLayout.h"

#include <algorithm>
#include "game/world/effects/PulsingHighlight.h"
#include "game/world/decoration/PrefabSetAsset.h"

using RederEngine::Color;

namespace
{
constexpr Color kHalfGrey{0.5f, 0.5f, 0.5f, 0.5f};

float LargestChannel(Color c)
{
    return std::max(std::max(c.r, c.g), std::max(c.b, c.a));
}
} // namespace

void GroupPalette::ctor()
{
    color = kHalfGrey;
    itemColors = System::Array<Color>::New(0);
}

void LayoutPalette::ctor()
{
    groups = System::Array<GroupPalette>::New(0);
    extraColors = System::Array<Color>::New(0);
}

Color LayoutPalette::PieceColor(int32_t group, int32_t item)
{
    Ref<GroupPalette> palette = (*groups)[group];
    return Color::MultiplyComponents((*palette->itemColors)[item], palette->color);
}

void ExtraColorTargets::ctor()
{
    targets = System::Array<RederEngine::Object>::New(0);
}

void ExtraColorTargets::Apply(Ref<LayoutPalette> palette)
{
    for (int32_t i = 0; i < targets->get_Length(); ++i)
        Cast<IColorTarget>((*targets)[i])->set_Color((*palette->extraColors)[i]);
}

void PlacementLayout::ctor()
{
    groups = System::Array<PlacementGroup>::New(0);
    palettes = System::Array<LayoutPalette>::New(0);
    extraTargets = New<ExtraColorTargets>();
    initialPalette = -1;
}

Ref<PlacementLayout> PlacementLayout::Clone() const
{
    Ref<PlacementLayout> copy = New<PlacementLayout>();
    copy->prefabSet = prefabSet;
    copy->groups = System::Array<PlacementGroup>::New(groups->get_Length());
    for (int32_t i = 0; i < groups->get_Length(); ++i)
        (*copy->groups)[i] = (*groups)[i]->Clone();
    return copy;
}

void PlacementLayout::EncodeColors()
{
    for (Ref<PlacementGroup> group : *groups)
    {
        float m = LargestChannel(group->color);
        if (m > 1.0f)
            group->color = Color::Multiply(group->color, 1.0f / m);
        else
            m = 1.0f;
        for (Ref<PlacedItem> item : *group->items)
            item->color = PrefabSetAsset::EncodeColor(Color::Multiply(item->color, m));
    }
}

void PlacementLayout::DecodeColors()
{
    for (Ref<PlacementGroup> group : *groups)
    {
        float largest = 0.0f;
        for (Ref<PlacedItem> item : *group->items)
        {
            item->color = PrefabSetAsset::DecodeColor(item->color);
            largest = std::max(largest, LargestChannel(item->color));
        }
        if (group->items->get_Length() > 0 && largest > 0.51f)
            continue;
        group->color = Color::Multiply(group->color, 0.5f);
        for (Ref<PlacedItem> item : *group->items)
            item->color = Color::Multiply(item->color, 2.0f);
    }
}

REDER_CLASS_BEGIN(GroupPalette, "", "GroupPalette")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(color);
    REDER_FIELD(itemColors);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(LayoutPalette, "", "LayoutPalette")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(reference);
    REDER_FIELD(groups);
    REDER_FIELD(extraColors);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Reference);
    REDER_METHOD(PieceColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExtraColorTargets, "", "ExtraColorTargets")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(targets);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Apply);
    REDER_METHOD(get_Count);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlacementLayout, "", "PlacementLayout")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(groups);
    REDER_FIELD(prefabSet);
    REDER_FIELD(palettes);
    REDER_FIELD(extraTargets);
    REDER_FIELD(initialPalette);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Clone);
    REDER_METHOD(EncodeColors);
    REDER_METHOD(DecodeColors);
REDER_CLASS_END()
