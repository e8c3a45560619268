#include "game/world/decoration/PlacementGroup.h"

#include <algorithm>

using RederEngine::Color;

namespace
{
constexpr Color kHalfGrey{0.5f, 0.5f, 0.5f, 0.5f};
} // namespace
void PlacementGroup::ctor()
{
    PlacementTransform::ctor();
    items = System::Array<PlacedItem>::New(0);
    color = kHalfGrey;
}

Ref<PlacementGroup> PlacementGroup::Create(Ref<System::Array<PlacedItem>> items)
{
    Ref<PlacementGroup> group = New<PlacementGroup>();
    group->items = items;
    return group;
}

Ref<PlacementGroup> PlacementGroup::Clone() const
{
    Ref<PlacementGroup> copy = New<PlacementGroup>();
    copy->position = position;
    copy->rotation = rotation;
    copy->scale = scale;
    copy->color = color;
    copy->items = System::Array<PlacedItem>::New(items->get_Length());
    for (int32_t i = 0; i < items->get_Length(); ++i)
        (*copy->items)[i] = (*items)[i]->Clone();
    return copy;
}

REDER_CLASS_BEGIN(PlacementGroup, "", "PlacementGroup")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(items);
    REDER_FIELD(color);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(Clone);
REDER_CLASS_END()
