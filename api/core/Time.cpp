#include "api/core/Time.h"

#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
float Time::get_time() { return InternalCall<icall::Time_get_time>()(); }
float Time::get_timeSinceLevelLoad() { return InternalCall<icall::Time_get_timeSinceLevelLoad>()(); }
float Time::get_deltaTime() { return InternalCall<icall::Time_get_deltaTime>()(); }
float Time::get_fixedTime() { return InternalCall<icall::Time_get_fixedTime>()(); }
float Time::get_unscaledTime() { return InternalCall<icall::Time_get_unscaledTime>()(); }
float Time::get_unscaledDeltaTime() { return InternalCall<icall::Time_get_unscaledDeltaTime>()(); }
float Time::get_fixedUnscaledDeltaTime() { return InternalCall<icall::Time_get_fixedUnscaledDeltaTime>()(); }
float Time::get_fixedDeltaTime() { return InternalCall<icall::Time_get_fixedDeltaTime>()(); }
float Time::get_maximumParticleDeltaTime() { return InternalCall<icall::Time_get_maximumParticleDeltaTime>()(); }
float Time::get_timeScale() { return InternalCall<icall::Time_get_timeScale>()(); }
int32_t Time::get_frameCount() { return InternalCall<icall::Time_get_frameCount>()(); }
int32_t Time::get_renderedFrameCount() { return InternalCall<icall::Time_get_renderedFrameCount>()(); }
float Time::get_realtimeSinceStartup() { return InternalCall<icall::Time_get_realtimeSinceStartup>()(); }
void Time::set_timeScale(float value) { InternalCall<icall::Time_set_timeScale>()(value); }

REDER_CLASS_BEGIN(Time, "RederEngine", "Time")
    REDER_METHOD(get_time);
    REDER_METHOD(get_timeSinceLevelLoad);
    REDER_METHOD(get_deltaTime);
    REDER_METHOD(get_fixedTime);
    REDER_METHOD(get_unscaledTime);
    REDER_METHOD(get_unscaledDeltaTime);
    REDER_METHOD(get_fixedUnscaledDeltaTime);
    REDER_METHOD(get_fixedDeltaTime);
    REDER_METHOD(get_maximumParticleDeltaTime);
    REDER_METHOD(get_timeScale);
    REDER_METHOD(get_frameCount);
    REDER_METHOD(get_renderedFrameCount);
    REDER_METHOD(get_realtimeSinceStartup);
    REDER_METHOD(set_timeScale);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_time);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_timeSinceLevelLoad);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_deltaTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_fixedTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_unscaledTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_unscaledDeltaTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_fixedUnscaledDeltaTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_fixedDeltaTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_maximumParticleDeltaTime);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_timeScale);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_frameCount);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_renderedFrameCount);
    REDER_INTERNAL_CALL_SITE(icall::Time_get_realtimeSinceStartup);
    REDER_INTERNAL_CALL_SITE(icall::Time_set_timeScale);
REDER_CLASS_END()
} // namespace RederEngine
