#include "game/world/effects/VelocityDamper.h"

#include <algorithm>
#include <cmath>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedNew.h"

void VelocityDamper::ctor()
{
    ProjectileBase::ctor();
    acceleration = -1.0f;
}

void VelocityDamper::SetVelocity(float x, float y)
{
    ProjectileBase::SetVelocity(x, y);
    speed = std::fabs(x);
}

void VelocityDamper::FixedUpdate()
{
    Step(RederEngine::Time::get_deltaTime());
}

float VelocityDamper::KeptSpeed(float vx, float speed, float acceleration, float dt)
{
    const bool right = vx > 0.0f;
    const float target = right ? speed : -speed;
    if (acceleration <= 0.0f)
        return target;
    if (std::fabs(vx) >= speed)
        return vx; // a faster body is not slowed
    return right ? std::min(target, vx + acceleration * dt) : std::max(target, vx - acceleration * dt);
}

void VelocityDamper::ApplyVelocityRule(float dt)
{
    if (!RederEngine::Object::OperatorBool(body))
        return;
    const RederEngine::Vector2 v = body->get_velocity();
    body->set_velocity({KeptSpeed(v.x, speed, acceleration, dt), v.y});
}

void BounceVelocitySetter::ctor()
{
    VelocityDamper::ctor();
    verticalSpeed = 10.0f;
    onBounce = New<RederEngine::Events::RederEvent>();
}

void BounceVelocitySetter::ApplyVelocityRule(float)
{
    if (!RederEngine::Object::OperatorBool(body))
        return;
    body->set_velocity({body->get_velocity().x, verticalSpeed});
    if (onBounce.Get() != nullptr)
        onBounce->Invoke();
}

REDER_CLASS_BEGIN(VelocityDamper, "", "VelocityDamper")
    REDER_FIELD(speed);
    REDER_FIELD(acceleration);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetVelocity);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(Step);
    REDER_METHOD(ApplyVelocityRule);
    REDER_METHOD(KeptSpeed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BounceVelocitySetter, "", "BounceVelocitySetter")
    REDER_FIELD(verticalSpeed);
    REDER_FIELD(onBounce);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ApplyVelocityRule);
REDER_CLASS_END()
