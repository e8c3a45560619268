#include "game/characters/RopeHandle.h"

#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/contraptions/Contraption.h"

float RopeHandle::SetInput(float x, float y)
{
    input = {x, y};
    return (vertical ? y : x) * maxSpeed;
}

RederEngine::Vector2 RopeHandle::get_Velocity()
{
    return body->get_velocity();
}

void RopeHandle::Release(float seconds)
{
    rope = nullptr;
    attachBlockedUntil = RederEngine::Time::get_time() + seconds;
}

REDER_CLASS_BEGIN(RopeHandle, "", "RopeHandle")
    REDER_FIELD(rope);
    REDER_FIELD(body);
    REDER_FIELD(maxSpeed);
    REDER_FIELD(vertical);
    REDER_FIELD(reversed);
    REDER_FIELD(nodeIndex);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(attachBlockedUntil, kFieldPrivate);
    REDER_METHOD(SetInput);
    REDER_METHOD(get_Velocity);
    REDER_METHOD(get_IsVertical);
    REDER_METHOD(get_IsReversed);
    REDER_METHOD(Release);
    REDER_METHOD(Refresh);
REDER_CLASS_END()
