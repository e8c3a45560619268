#include "game/services/input/StickTracker.h"

#include <cmath>
#include <numbers>
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
Vector2 Unit(Vector2 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1e-5f ? Vector2{v.x / length, v.y / length} : Vector2{0.0f, 0.0f};
}
} // namespace

void StickTracker::ctor()
{
    angleLimit = 45.0f;
    flickSpeed = 2.0f;
}

void StickTracker::Reset(float x, float y)
{
    anchor = origin = {x, y};
    startTime = Time::get_time();
    dragging = false;
    stick = {0.0f, 0.0f};
    blocked = false;
}

bool StickTracker::IsSteepBelow(float x, float y, float minDistance)
{
    const float below = anchor.y - y;
    return below > minDistance && std::tan(angleLimit * std::numbers::pi_v<float> / 180.0f) < std::abs(below / (anchor.x - x));
}

void StickTracker::Update(int32_t axisMask, bool block, float x, float y, float radius)
{
    Vector2 d{x - anchor.x, y - anchor.y};
    blocked = blocked || block;
    if (!dragging)
        dragging = d.x * d.x + d.y * d.y > radius * radius && !blocked;
    else
    {
        if ((axisMask & kHorizontal) == 0)
            d.x = 0.0f;
        else if ((axisMask & kVertical) == 0)
            d.y = 0.0f;
        const float leash = 2.5f * radius;
        if (d.x * d.x + d.y * d.y > leash * leash)
        {
            const Vector2 u = Unit(d);
            anchor = {x - u.x * leash, y - u.y * leash};
        }
        const float dt = Time::get_unscaledDeltaTime();
        const float speedY = (y - lastPosition.y) / float(RederEngine::Screen::get_height()) / dt;
        if ((axisMask & kVertical) == 0 && IsSteepBelow(x, y, flickDistance) && speedY > flickSpeed)
        {
            flickTime = Time::get_unscaledTime();
            anchor = {x, y};
        }
        stick = {d.x / (2.0f * radius), d.y / (2.0f * radius)};
        if (const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y); length > 1.0f)
            stick = {stick.x / length, stick.y / length};
        lastPosition = {x, y};
    }
    direction = Unit({(x - origin.x) / (2.0f * radius), (y - origin.y) / (2.0f * radius)});
}

void StickTracker::Release(int32_t axisMask, float x, float y, float minDistance)
{
    if (!blocked && (axisMask & kVertical) == 0 && IsSteepBelow(x, y, minDistance))
        flickTime = Time::get_unscaledTime();
    stick = {0.0f, 0.0f};
    direction = {0.0f, 0.0f};
}

float StickTracker::get_Elapsed()
{
    return Time::get_time() - startTime;
}

bool StickTracker::HappenedThisFrame(float stamp)
{
    return Time::get_unscaledTime() - stamp <= Time::get_unscaledDeltaTime() + 0.001f;
}

REDER_CLASS_BEGIN(StickTracker, "", "StickTracker")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(pressTime);
    REDER_FIELD(flickTime);
    REDER_FIELD(blocked);
    REDER_FIELD(stick);
    REDER_FIELD(direction);
    REDER_FIELD(angleLimit);
    REDER_FIELD(flickSpeed);
    REDER_FIELD(flickDistance);
    REDER_FIELD(anchor);
    REDER_FIELD(lastPosition);
    REDER_FIELD(origin);
    REDER_FIELD(startTime);
    REDER_FIELD(dragging);
    REDER_METHOD(Reset);
    REDER_METHOD(Update);
    REDER_METHOD(Release);
    REDER_METHOD(get_Elapsed);
    REDER_METHOD(get_Stick);
    REDER_METHOD(set_Stick);
    REDER_METHOD(PressedThisFrame);
    REDER_METHOD(FlickedThisFrame);
    REDER_METHOD(HappenedThisFrame);
REDER_CLASS_END()
