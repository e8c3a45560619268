#include "game/characters/core/RotationFollower.h"

#include <cmath>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kFollowRate = 0.02f;
} // namespace

void RotationFollower::Step()
{
    float difference = std::fmod(body->get_rotation() * RederEngine::Quaternion::kDegreesToRadians - angle, kTwoPi);
    // Both ways into (-pi, pi]: a difference below -pi otherwise turns the long way round.
    if (difference > kPi)
        difference -= kTwoPi;
    else if (difference <= -kPi)
        difference += kTwoPi;
    angle += difference * kFollowRate;
    target->set_rotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, angle * RederEngine::Quaternion::kRadiansToDegrees));
}

REDER_CLASS_BEGIN(RotationFollower, "", "RotationFollower")
    REDER_FIELD(target);
    REDER_FIELD(body);
    REDER_FIELD(angle);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, Ref<RederEngine::Rigidbody2D>));
    REDER_METHOD(Step);
REDER_CLASS_END()
