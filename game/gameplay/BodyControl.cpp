#include "game/gameplay/BodyControl.h"

#include "engine/scripting/runtime/ClassRegistration.h"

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

REDER_CLASS_BEGIN(BodyControl, "", "BodyControl")
    REDER_METHOD(RotateToward);
REDER_CLASS_END()
