#include "game/characters/pose/PoseVisual.h"

Ref<PoseVisual> PoseVisual::Spawn(Ref<PoseVisual> prefab, Ref<PlacedItem> placement, Ref<RederEngine::Transform> parent)
{
    Ref<PoseVisual> copy = Cast<PoseVisual>(RederEngine::Object::Instantiate(prefab));
    Ref<RederEngine::Transform> target = copy->get_Target()->get_transform();
    target->SetParent(parent, false);
    target->set_localPosition(placement->position);
    target->set_localRotation(placement->rotation);
    target->set_localScale(placement->get_Scale3());
    const RederEngine::Color tint = placement->color;
    copy->SetColor(tint.r, tint.g, tint.b, tint.a);
    return copy;
}

REDER_CLASS_BEGIN(PoseVisual, "", "PoseVisual")
    REDER_FIELD(statePlayer);
    REDER_METHOD(get_Color);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_Target);
    REDER_METHOD(Spawn);
REDER_CLASS_END()
