#include "game/world/mechanics/SensingState.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/Character.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
// Until the game's trigger factory lands: a trigger on its own child object of the layer the
// level's sensors use, sized against the parent's scale.
constexpr int32_t kSensorLayer = 12;

Ref<RederEngine::GameObject> MakeTriggerObject(const Ref<RederEngine::Transform>& parent, Vector3 offset)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("sensor"));
    object->set_layer(kSensorLayer);
    object->get_transform()->SetParent(parent);
    object->get_transform()->set_localPosition(offset);
    return object;
}

Ref<RederEngine::Collider2D> AddBox(const Ref<RederEngine::Transform>& parent, float width, float height, Vector3 offset)
{
    Ref<RederEngine::BoxCollider2D> box = MakeTriggerObject(parent, offset)->AddComponent<RederEngine::BoxCollider2D>();
    box->set_isTrigger(true);
    const Vector3 scale = parent->get_localScale();
    box->set_size({width / scale.x, height / scale.y});
    return box;
}

Ref<RederEngine::Collider2D> AddCircle(const Ref<RederEngine::Transform>& parent, float radius, Vector3 offset)
{
    Ref<RederEngine::CircleCollider2D> circle = MakeTriggerObject(parent, offset)->AddComponent<RederEngine::CircleCollider2D>();
    circle->set_isTrigger(true);
    circle->set_radius(radius / parent->get_localScale().y);
    return circle;
}
} // namespace

void SensingState::Start()
{
    const Ref<RederEngine::Transform> model = character->get_Model();
    const Vector3 offset{0.0f, character->GetExtents().y, 0.0f};
    sensor = IsBox() ? AddBox(model, 2.0f * size, 2.0f * size * aspect, offset) : AddCircle(model, size, offset);
    sensor->set_enabled(false);
}

void SensingState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (collider->get_gameObject()->get_layer() != kHeroLayer)
        return;
    seen = Character::FromCollider(collider);
    if (RederEngine::Object::OperatorBool(seen))
        sensor->set_enabled(false);
}

bool SensingState::InRange(Vector2 offset)
{
    if (IsBox())
        return std::fabs(offset.x) <= range && std::fabs(offset.y) <= range * aspect;
    return offset.x * offset.x + offset.y * offset.y <= range * range;
}

bool SensingState::Sense()
{
    if (RederEngine::Object::OperatorBool(character->get_Target()))
    {
        if (RederEngine::Object::OperatorBool(sensor))
            sensor->set_enabled(false);
        if (!InRange(character->GetTargetOffset()))
        {
            character->ClearTarget();
            seen = nullptr;
        }
        return false;
    }
    if (RederEngine::Object::OperatorBool(seen))
    {
        character->SetTarget(seen);
        seen = nullptr;
    }
    if (RederEngine::Object::OperatorBool(sensor))
        sensor->set_enabled(true);
    return false;
}

void SensingState::DrawGizmos()
{
    const Vector3 centre{0.0f, character->GetExtents().y, 0.0f};
    if (IsBox())
        RederEngine::Gizmos::DrawWireCube(centre, {2.0f * size, 2.0f * size * aspect, 0.0f});
    else
        RederEngine::Gizmos::DrawWireSphere(centre, size);
}

REDER_CLASS_BEGIN(SensingState, "", "SensingState")
    REDER_FIELD(sensor);
    REDER_FIELD(size);
    REDER_FIELD(range);
    REDER_FIELD_ACCESS(seen, kFieldPrivate);
    REDER_FIELD(aspect);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(IsBox);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Sense);
    REDER_METHOD(InRange);
    REDER_METHOD(DrawGizmos);
REDER_CLASS_END()
