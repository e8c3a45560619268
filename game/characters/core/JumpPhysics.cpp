#include "game/characters/core/JumpPhysics.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/Character.h"

using RederEngine::Vector2;

void JumpPhysics::StaticInit()
{
    Statics& statics = StaticsOf<JumpPhysics>();
    statics.maxJumpSpeed = std::sqrt(RederEngine::Physics2D::get_gravity().y * maxJumpHeight * -2.0f);
    statics.initialised = true;
}

float JumpPhysics::get_MaxJumpSpeed()
{
    if (!StaticsOf<JumpPhysics>().initialised)
        StaticInit();
    return StaticsOf<JumpPhysics>().maxJumpSpeed;
}

float JumpPhysics::SpeedToHeight(Vector2 direction, Vector2 base, Vector2 point, float scale)
{
    const float risen = std::max(0.0f, Vector2::Dot(direction, point - base));
    return std::sqrt((maxJumpHeight - risen) * (-2.0f * RederEngine::Physics2D::get_gravity().y) * scale);
}

bool JumpPhysics::IsRising(float vx, float vy, float width)
{
    if (std::fabs(vx) > width * 1.2f)
        return vy < get_MaxJumpSpeed() * 0.5f;
    return true;
}

Ref<RederEngine::Component> JumpPhysics::GetComponentFromCollision(Ref<RederEngine::Collision2D> collision)
{
    Ref<RederEngine::Rigidbody2D> body = collision->get_rigidbody();
    if (!RederEngine::Object::OperatorBool(body))
        return nullptr;
    return body->GetComponent<Character>();
}

Ref<RederEngine::Component> JumpPhysics::GetComponentFromCollider(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(body))
        return nullptr;
    return body->GetComponent<Character>();
}

REDER_CLASS_BEGIN(JumpPhysics, "", "JumpPhysics")
    REDER_STATICS();
    REDER_STATIC_FIELD(maxJumpSpeed);
    REDER_STATIC_FIELD(initialised);
    REDER_METHOD(StaticInit);
    REDER_METHOD(get_MaxJumpSpeed);
    REDER_METHOD(GroundMask);
    REDER_METHOD(SpeedToHeight);
    REDER_METHOD(IsRising);
    REDER_METHOD(GetComponentFromCollision);
    REDER_METHOD(GetComponentFromCollider);
REDER_CLASS_END()
