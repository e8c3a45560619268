#include "engine/core/profiler/TickClock.h"
#include "engine/core/time/Clock.h"

namespace
{
// Written once at static initialisation (or by a test before use), then only read.
TickTimebase s_Timebase = {1, 1};
double s_SecondsPerTick = 1e-9;
}

uint64_t GetClockTicks()
{
    return GetClock().GetNanoseconds();
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    if (s_Timebase.denominator == 0)
        return 0;
    // The product can pass 64 bits long before the result does.
    return uint64_t(static_cast<unsigned __int128>(ticks) * s_Timebase.numerator / s_Timebase.denominator);
}

double TicksToSeconds(uint64_t ticks)
{
    return static_cast<double>(ticks) * s_SecondsPerTick;
}

TickTimebase GetTickTimebase()
{
    return s_Timebase;
}

void SetTickTimebase(TickTimebase timebase)
{
    s_Timebase = timebase;
    s_SecondsPerTick = timebase.denominator == 0 ? 0.0 : static_cast<double>(timebase.numerator) / timebase.denominator * 1e-9;
}
