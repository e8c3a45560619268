#include "game/characters/body/TriggerFactory.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
Ref<RederEngine::GameObject> MakeTriggerObject(const Ref<RederEngine::Transform>& parent, float x, float y, float z)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(TriggerFactory::kObjectName));
    object->set_layer(TriggerFactory::kSensorLayer);
    object->get_transform()->SetParent(parent);
    object->get_transform()->set_localPosition({x, y, z});
    return object;
}
} // namespace

Ref<RederEngine::BoxCollider2D> TriggerFactory::AddBox(Ref<RederEngine::Transform> parent, float width, float height, float x, float y, float z)
{
    Ref<RederEngine::BoxCollider2D> box = MakeTriggerObject(parent, x, y, z)->AddComponent<RederEngine::BoxCollider2D>();
    box->set_isTrigger(true);
    const RederEngine::Vector3 scale = parent->get_localScale();
    box->set_size({width / scale.x, height / scale.y});
    return box;
}

Ref<RederEngine::CircleCollider2D> TriggerFactory::AddCircle(Ref<RederEngine::Transform> parent, float radius, float x, float y, float z)
{
    Ref<RederEngine::CircleCollider2D> circle = MakeTriggerObject(parent, x, y, z)->AddComponent<RederEngine::CircleCollider2D>();
    circle->set_isTrigger(true);
    circle->set_radius(radius / parent->get_localScale().y);
    return circle;
}

REDER_CLASS_BEGIN(TriggerFactory, "", "TriggerFactory")
    REDER_METHOD(AddBox);
    REDER_METHOD(AddCircle);
REDER_CLASS_END()
