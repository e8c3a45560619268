#include "game/services/input/TouchGesture.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void TouchGesture::ctor(float swipeThreshold)
{
    threshold = swipeThreshold;
    done = cancelled = true;
}

void TouchGesture::Begin(float x, float y)
{
    startTime = RederEngine::Time::get_time();
    done = cancelled = false;
    start = current = {x, y};
}

bool TouchGesture::Move(float x, float y, float swipeThreshold)
{
    current = {x, y};
    const RederEngine::Vector2 delta{current.x - start.x, current.y - start.y};
    if (!done && delta.x * delta.x + delta.y * delta.y > swipeThreshold * swipeThreshold)
    {
        done = true;
        if (swiped)
            swiped->Invoke(delta);
    }
    return done;
}

void TouchGesture::End(float window)
{
    if (done || cancelled || RederEngine::Time::get_time() >= startTime + window)
        return;
    done = true;
    if (tapped)
        tapped->Invoke();
}

void TouchGesture::CheckHold(float window)
{
    if (done || cancelled || RederEngine::Time::get_time() < startTime + window)
        return;
    done = cancelled = true;
    if (tapped)
        tapped->Invoke();
}

REDER_CLASS_BEGIN(SwipeHandler, "", "SwipeHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchGesture, "", "TouchGesture")
    REDER_FIELD(startTime);
    REDER_FIELD(start);
    REDER_FIELD(done);
    REDER_FIELD(cancelled);
    REDER_FIELD(current);
    REDER_FIELD(swiped);
    REDER_FIELD(tapped);
    REDER_FIELD(threshold);
    REDER_METHOD(Begin);
    REDER_METHOD(Move);
    REDER_METHOD(End);
    REDER_METHOD(CheckHold);
    REDER_METHOD(get_Threshold);
    REDER_METHOD(get_Current);
REDER_CLASS_END()
