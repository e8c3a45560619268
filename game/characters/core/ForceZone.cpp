#include "game/characters/core/ForceZone.h"

#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"
#include "game/framework/kinds/ObjectKindTable.h"

using RederEngine::Object;
using RederEngine::Vector2;

void ForceZone::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!Object::OperatorBool(body))
        return;
    Ref<Character> character = Character::FromCollider(collider);
    // A table made in memory reads as engine-null: test the reference itself.
    Ref<ObjectKindTable> kinds = ObjectKindTable::get_Instance();
    if (!Object::OperatorBool(character) || kinds.Get() == nullptr || !kinds->Relates(kind, character->kind))
        return;
    Vector2 direction = body->get_velocity();
    const float length = direction.get_length();
    if (length > 1e-5f)
        direction = direction / length;
    else
    {
        const RederEngine::Vector3 up = get_transform()->get_upDirection();
        direction = {up.x, up.y};
    }
    ApplyTo(body, character, direction.x, direction.y);
}

void ForceZone::ApplyTo(Ref<RederEngine::Rigidbody2D> body, Ref<Character>, float dx, float dy)
{
    body->AddForce({dx * strength, dy * strength}, RederEngine::ForceMode2D::Impulse);
}

REDER_CLASS_BEGIN(ForceZone, "", "ForceZone")
    REDER_FIELD(strength);
    REDER_FIELD(kind);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(ApplyTo);
REDER_CLASS_END()
