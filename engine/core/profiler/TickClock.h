// The engine's high-resolution tick clock. Ticks are the host's monotonic time units; on Linux they
// are nanoseconds of the engine clock (engine/core/time/Clock.h), so the timebase is 1/1.
#pragma once
#include <cstdint>

// Ticks of the engine clock.
uint64_t GetClockTicks();
// ticks × numerator / denominator; 0 when the denominator is 0.
uint64_t TicksToNanoseconds(uint64_t ticks);
double TicksToSeconds(uint64_t ticks);

struct TickTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};
TickTimebase GetTickTimebase();
// Replaces the timebase read at start-up; for tests of the conversions.
void SetTickTimebase(TickTimebase timebase);
