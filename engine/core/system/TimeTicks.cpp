#include "engine/core/system/TimeTicks.h"

#include <sys/time.h>

int64_t GetCurrentTimeTicks()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return int64_t(uint64_t(now.tv_usec) * 10u + uint64_t(now.tv_sec) * uint64_t(kTicksPerSecond) + uint64_t(kUnixEpochTicks));
}

void UnixSecondsToTicks(int64_t seconds, int64_t& ticks)
{
    // Unsigned so that out-of-range times wrap instead of being undefined.
    ticks = int64_t(uint64_t(seconds) * uint64_t(kTicksPerSecond) + uint64_t(kUnixEpochTicks));
}
