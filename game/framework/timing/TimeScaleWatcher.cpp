#include "game/framework/timing/TimeScaleWatcher.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

bool TimeScaleListener::Query(Ref<System::Object>, Ref<System::Object>, Ref<System::Object>, Ref<System::Object>, Ref<System::Object>, Ref<System::Object>)
{
    return false;
}

bool TimeScaleWatcher::IsAbove()
{
    return RederEngine::Time::get_timeScale() > threshold;
}

void TimeScaleWatcher::Update()
{
    const bool now = IsAbove();
    if (now == above)
        return;
    above = now;
    for (int32_t i = 0; listeners && i < listeners->get_Length(); ++i)
        (*listeners)[i]->OnTimeScaleChanged(now);
}

void TimeScaleWatcher::Forward(Ref<System::Object> a, Ref<System::Object> b, Ref<System::Object> c, Ref<System::Object> d, Ref<System::Object> e,
                               Ref<System::Object> f)
{
    above = (*listeners)[0]->Query(a, b, c, d, e, f);
}

REDER_CLASS_BEGIN(TimeScaleListener, "", "TimeScaleListener")
    REDER_METHOD(OnTimeScaleChanged);
    REDER_METHOD(Query);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimeScaleWatcher, "", "TimeScaleWatcher")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(listeners);
    REDER_FIELD(threshold);
    REDER_FIELD(above);
    REDER_METHOD(IsAbove);
    REDER_METHOD(Update);
    REDER_METHOD(Forward);
REDER_CLASS_END()
