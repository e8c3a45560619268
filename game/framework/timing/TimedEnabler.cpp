#include "game/framework/timing/TimedEnabler.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Time.h"

void TimedEnabler::Begin()
{
    set_enabled(true);
    remaining = duration;
}

void TimedEnabler::Cancel()
{
    set_enabled(false);
    SetAll(false);
}

void TimedEnabler::Keep()
{
    set_enabled(false);
    SetAll(true);
}

void TimedEnabler::SetAll(bool on)
{
    if (targets.Get() == nullptr)
        return;
    for (int32_t i = 0; i < targets->get_Length(); ++i)
        if (RederEngine::Object::OperatorBool((*targets)[i]))
            (*targets)[i]->set_enabled(on);
}

void TimedEnabler::Update()
{
    remaining -= RederEngine::Time::get_deltaTime();
    if (remaining < 0.0f)
        Cancel();
}

REDER_CLASS_BEGIN(TimedEnabler, "", "TimedEnabler")
    REDER_FIELD(targets);
    REDER_FIELD(duration);
    REDER_FIELD_ACCESS(remaining, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Begin);
    REDER_METHOD(Cancel);
    REDER_METHOD(Keep);
    REDER_METHOD(SetAll);
    REDER_METHOD(Update);
REDER_CLASS_END()
