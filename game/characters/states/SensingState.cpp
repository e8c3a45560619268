#include "game/characters/states/SensingState.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/Character.h"
#include "game/characters/body/TriggerFactory.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void SensingState::Start()
{
    const Ref<RederEngine::Transform> model = character->get_Model();
    // The character's middle: half its height, on the model (whose scale applies).
    const Vector3 offset{0.0f, character->size * 0.5f, 0.0f};
    if (IsBox())
        sensor = TriggerFactory::AddBox(model, 2.0f * size, 2.0f * size * aspect, offset.x, offset.y, offset.z);
    else
        sensor = TriggerFactory::AddCircle(model, size, offset.x, offset.y, offset.z);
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
    const Vector3 centre{0.0f, character->size * 0.5f, 0.0f};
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
