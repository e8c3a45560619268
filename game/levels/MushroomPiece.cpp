#include "game/levels/MushroomPiece.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"

using RederEngine::Object;

void MushroomPiece::ctor()
{
    direction = {0.0f, 1.0f};
    firedTime = -std::numeric_limits<float>::infinity();
}

Ref<MushroomPiece> MushroomPiece::PieceFromCollider(Ref<RederEngine::Collider2D> collider)
{
    if (!Object::OperatorBool(collider) || collider->get_gameObject()->get_layer() != kLauncherLayer)
        return nullptr;
    Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!Object::OperatorBool(body))
        return nullptr;
    return body->GetComponent<MushroomPiece>();
}

void MushroomPiece::Fire()
{
    mode = 0;
    firedTime = RederEngine::Time::get_time();
}

float MushroomPiece::get_Age()
{
    if (mode == 1)
        return std::numeric_limits<float>::infinity();
    return RederEngine::Time::get_time() - firedTime;
}

RederEngine::Vector3 MushroomPiece::get_TipPosition()
{
    return get_transform()->TransformPoint({tipOffset.x, tipOffset.y, 0.0f});
}

Ref<RederEngine::Rigidbody2D> MushroomPiece::get_OwnBody()
{
    return GetComponent<RederEngine::Rigidbody2D>();
}

RederEngine::Vector3 MushroomPiece::get_WorldNormal()
{
    return get_transform()->get_upDirection();
}

REDER_CLASS_BEGIN(MushroomPiece, "", "MushroomPiece")
    REDER_FIELD(direction);
    REDER_FIELD(tipOffset);
    REDER_FIELD(mode);
    REDER_FIELD(firedTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PieceFromCollider);
    REDER_METHOD(Fire);
    REDER_METHOD(get_Age);
    REDER_METHOD(get_Direction);
    REDER_METHOD(get_TipPosition);
    REDER_METHOD(get_Bounciness);
    REDER_METHOD(get_OwnBody);
    REDER_METHOD(get_WorldNormal);
REDER_CLASS_END()
