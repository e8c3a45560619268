#include "game/characters/body/BodyControl.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kQuarter = kPi / 2.0f;
constexpr float kToRadians = kPi / 180.0f;
constexpr float kToDegrees = 57.29578f;
} // namespace

float BodyControl::Wrap(float a)
{
    const float turn = 2.0f * kPi;
    const float r = std::clamp(a - std::floor(a / turn) * turn, 0.0f, turn);
    return r > kPi ? r - turn : r;
}

float BodyControl::RotateToward(Ref<RederEngine::Rigidbody2D> body, float maxAngularSpeed, float angle)
{
    float d = angle - body->get_rotation() * kToRadians;
    d = std::remainder(d, 2.0f * kPi);
    const float speed = std::fabs(d) < kQuarter ? d / kQuarter * maxAngularSpeed : std::copysign(maxAngularSpeed, d);
    body->set_angularVelocity(speed);
    return d;
}

float BodyControl::TorqueTowardAngle(Ref<RederEngine::Rigidbody2D> body, float torque, float targetAngle)
{
    const float e = Wrap(targetAngle - body->get_rotation() * kToRadians);
    float applied = e / kQuarter * torque;
    if (e <= -kQuarter)
        applied = -torque;
    else if (e >= kQuarter)
        applied = torque;
    body->AddTorque(applied, RederEngine::ForceMode2D::Force);
    return e;
}

float BodyControl::StepUpright(Ref<RederEngine::Rigidbody2D> body, float maxStep)
{
    const float b = Wrap(body->get_rotation() * kToRadians);
    float s;
    if (b >= 0.0f)
        s = b >= maxStep ? -maxStep : -b;
    else
        s = b > -maxStep ? -b : maxStep;
    body->set_rotation(body->get_rotation() + s * kToDegrees);
    return b;
}

RederEngine::Vector2 BodyControl::LiftToVerticalSpeed(Ref<RederEngine::Rigidbody2D> body, float targetSpeed, float maxAcceleration)
{
    const float dv = targetSpeed - body->get_velocity().y;
    if (dv <= -0.001f)
        return {0.0f, 0.0f};
    const float dt = RederEngine::Time::get_deltaTime();
    const float mass = body->get_mass();
    const float gravity = -RederEngine::Physics2D::get_gravity().y;
    const float impulse = std::min(dt * maxAcceleration, dt * mass * body->get_gravityScale() * gravity + dv * mass);
    body->AddForce({0.0f, impulse}, RederEngine::ForceMode2D::Impulse);
    return {0.0f, impulse};
}

REDER_CLASS_BEGIN(BodyControl, "", "BodyControl")
    REDER_METHOD(Wrap);
    REDER_METHOD(RotateToward);
    REDER_METHOD(TorqueTowardAngle);
    REDER_METHOD(StepUpright);
    REDER_METHOD(LiftToVerticalSpeed);
REDER_CLASS_END()
