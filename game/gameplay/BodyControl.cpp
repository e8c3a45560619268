#include "game/gameplay/BodyControl.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float BodyControl::RotateToward(Ref<RederEngine::Rigidbody2D> body, float maxAngularSpeed, float angle)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kQuarter = kPi / 2.0f;
    float d = angle - body->get_rotation() * (kPi / 180.0f);
    d = std::remainder(d, 2.0f * kPi);
    const float speed = std::fabs(d) < kQuarter ? d / kQuarter * maxAngularSpeed : std::copysign(maxAngularSpeed, d);
    body->set_angularVelocity(speed);
    return d;
}

float BodyControl::LiftToVerticalSpeed(Ref<RederEngine::Rigidbody2D> body, float target, float maxRate)
{
    const float dv = target - body->get_velocity().y;
    if (dv <= -0.001f)
        return 0.0f;
    const float dt = RederEngine::Time::get_deltaTime();
    const float mass = body->get_mass();
    const float gravity = -RederEngine::Physics2D::get_gravity().y;
    const float impulse = std::min(maxRate * dt, dt * mass * body->get_gravityScale() * gravity + dv * mass);
    body->AddForce({0.0f, impulse}, RederEngine::ForceMode2D::Impulse);
    return impulse;
}

REDER_CLASS_BEGIN(BodyControl, "", "BodyControl")
    REDER_METHOD(RotateToward);
    REDER_METHOD(LiftToVerticalSpeed);
REDER_CLASS_END()
