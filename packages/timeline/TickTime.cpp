#include "packages/timeline/TickTime.h"

#include <bit>
#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/timeline/TimelineExceptions.h"

namespace RederEngine::Timeline
{
int64_t TickTime::SecondsToTicks(double seconds)
{
    const double shifted = seconds / kTickSeconds + 0.5;
    // The open range (-2^63, 2^63); NaN fails both tests.
    if (!(shifted > -9223372036854775808.0 && shifted < 9223372036854775808.0))
        ThrowArgumentOutOfRange("seconds", "The time does not fit a tick count.");
    return int64_t(shifted);
}

int32_t HashCombine(int32_t a, int32_t b)
{
    const uint32_t ua = uint32_t(a);
    const uint32_t mixed = uint32_t(b) + 0x9E3779B9u + (ua << 6) + uint32_t(a >> 2);
    return int32_t(ua ^ mixed);
}

int32_t HashOfDouble(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    return int32_t(uint32_t(bits) ^ uint32_t(bits >> 32));
}

int32_t HashOfFloat(float value)
{
    return int32_t(std::bit_cast<uint32_t>(value));
}
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::TickTime, "RederEngine.Timeline", "TickTime")
    REDER_FIELD(m_Ticks);
REDER_VALUE_TYPE_END()
