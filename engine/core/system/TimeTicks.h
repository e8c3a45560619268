// Wall-clock time as ticks: 100 ns units counted from 0001-01-01 00:00 UTC.
#pragma once
#include <cstdint>

// 1970-01-01 00:00 UTC in ticks.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10000000;

int64_t GetCurrentTimeTicks();
void UnixSecondsToTicks(int64_t seconds, int64_t& ticks);
