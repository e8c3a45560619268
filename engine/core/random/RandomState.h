// The process-wide random generator state and the seeding routines for generators elsewhere
// (particles, the network transport, the scripting layer's Random).
#pragma once
#include <cstdint>

// Marsaglia's xorshift128.
struct RandomState
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;

    uint32_t Next()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
static_assert(sizeof(RandomState) == 16, "16-byte state");

// Four generators side by side for the vectorised code: x of lanes 0-3, then y, z and w.
struct RandomLanes
{
    uint32_t x[4];
    uint32_t y[4];
    uint32_t z[4];
    uint32_t w[4];
};
static_assert(sizeof(RandomLanes) == 64, "sixteen words");

// The global state, created and seeded at run-time initialisation; null outside it.
RandomState* GetGlobalRandomState();

// Unpredictable seed: bytes from the system's random source, or else a hash of the clocks, a
// process-wide counter, the process id, the build and the device identifier, so that two
// seedings never agree.
void SeedRandomState(RandomState& state);
// The hash part alone: what SeedRandomState does when the random source fails.
void SeedRandomStateFromHostState(RandomState& state);

// Lane k is seeded with seed + 367·k through the multiplier 1812433253.
void InitRandomLanes(RandomLanes& out, int32_t seed);
