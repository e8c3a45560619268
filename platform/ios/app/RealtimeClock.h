// The engine's real-time clock on this platform: seconds since its first reading, counted from
// the machine's boot so that a change of the wall clock between readings does not move it much.
// The boot time is read again only when 33 001 microseconds or more passed since the previous
// reading. Any thread may read it.
#pragma once
#include <cstdint>

// Exactly 0 on the first call, which fixes the base.
double ElapsedRealtimeSeconds();
// The first reading, at process start.
void PlayerInitStartupTime();

// Microseconds of the wall clock, and of the wall clock at boot; tests install their own (null
// restores the system's) and start the clock over.
using MicrosecondSource = int64_t (*)();
void SetRealtimeClockSources(MicrosecondSource wall, MicrosecondSource bootTime);
