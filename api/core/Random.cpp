#include "api/core/Random.h"

#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
float Random::Range(float min, float max)
{
    return InternalCall<icall::Random_Range>()(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return InternalCall<icall::Random_RandomRangeInt>()(min, max);
}

float Random::get_value()
{
    return InternalCall<icall::Random_get_value>()();
}

void SystemClock::Statics::cctor(Statics& statics)
{
    statics.s_Epoch = System::DateTime(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
}

REDER_CLASS_BEGIN(Random, "RederEngine", "Random")
    REDER_STATIC_METHOD_SIGNATURE(Range, float(float, float));
    REDER_STATIC_METHOD_SIGNATURE(Range, int32_t(int32_t, int32_t));
    REDER_METHOD(RandomRangeInt);
    REDER_METHOD(get_value);
    REDER_INTERNAL_CALL_SITE(icall::Random_Range);
    REDER_INTERNAL_CALL_SITE(icall::Random_RandomRangeInt);
    REDER_INTERNAL_CALL_SITE(icall::Random_get_value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SystemClock, "RederEngine", "SystemClock")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Epoch);
    REDER_METHOD(get_now);
REDER_CLASS_END()
} // namespace RederEngine
