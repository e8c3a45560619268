#include "game/services/input/TrailTimeEffect.h"

#include <algorithm>
#include "api/core/Time.h"
#include "game/services/input/MotionTracker.h"

void TrailTimeEffect::ctor(Ref<RederEngine::GameObject> gameObject)
{
    maxTime = kDefaultMaxTime;
    MotionEffect::ctor(gameObject);
}

void TrailTimeEffect::ctor(Ref<MotionTracker> owner)
{
    maxTime = kDefaultMaxTime;
    MotionEffect::ctor(owner);
}

void TrailTimeEffect::Step()
{
    const float deltaTime = RederEngine::Time::get_deltaTime();
    if (!(deltaTime > 0.0f))
        return;
    trail->set_time(length / std::max(length / maxTime, host->distanceThisFrame / deltaTime));
}

REDER_CLASS_BEGIN(TrailTimeEffect, "", "TrailTimeEffect")
    REDER_FIELD(trail);
    REDER_FIELD(length);
    REDER_FIELD(maxTime);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::GameObject>));
    REDER_CONSTRUCTOR(void(Ref<MotionTracker>));
    REDER_METHOD(Step);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchTargetBase, "", "TouchTargetBase")
REDER_CLASS_END()

REDER_CLASS_BEGIN(EmptyRecord, "", "EmptyRecord")
REDER_CLASS_END()
