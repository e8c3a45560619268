#include "game/presentation/decoration/PlacedItem.h"
#include <cmath>

void PlacementTransform::ctor()
{
    rotation = RederEngine::Quaternion::get_identity();
    scale = {1.0f, 1.0f};
}

RederEngine::Vector3 PlacementTransform::get_Scale3() const
{
    return {scale.x, scale.y, std::fabs(scale.x)};
}

void PlacedItem::ctor()
{
    PlacementTransform::ctor();
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    variant = -1;
}

REDER_CLASS_BEGIN(PlacementTransform, "", "PlacementTransform")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(position);
    REDER_FIELD(rotation);
    REDER_FIELD(scale);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Scale3);
    REDER_METHOD(SetScale3);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlacedItem, "", "PlacedItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(prefabIndex);
    REDER_FIELD(color);
    REDER_FIELD(variant);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
