#include "game/world/camera/ViewPlacement.h"

ViewPlacement TransformPlacementTarget::GetPlacement()
{
    const RederEngine::Vector3 scale = transform->get_localScale();
    const RederEngine::Vector3 position = transform->get_localPosition();
    return {{scale.x, scale.y}, {position.x, position.y}, false};
}

void TransformPlacementTarget::SetPlacement(ViewPlacement placement)
{
    const RederEngine::Vector3 scale = transform->get_localScale();
    const RederEngine::Vector3 position = transform->get_localPosition();
    transform->set_localScale({placement.scale.x, placement.scale.y, scale.z});
    transform->set_localPosition({placement.position.x, placement.position.y, position.z});
}

REDER_VALUE_TYPE_BEGIN(ViewPlacement, "", "ViewPlacement")
    REDER_FIELD(scale);
    REDER_FIELD(position);
    REDER_FIELD(normalised);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(IViewPlacementTarget, "", "IViewPlacementTarget")
    REDER_METHOD(GetPlacement);
    REDER_METHOD(SetPlacement);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransformPlacementTarget, "", "TransformPlacementTarget")
    REDER_IMPLEMENTS(IViewPlacementTarget);
    REDER_FIELD(transform);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>));
    REDER_METHOD(GetPlacement);
    REDER_METHOD(SetPlacement);
REDER_CLASS_END()
