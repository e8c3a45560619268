#include "platform/ios/app/RealtimeClock.h"
#include <atomic>
#include <cstring>
#include <ctime>

namespace
{
int64_t Microseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t SystemWallMicroseconds()
{
    return Microseconds(CLOCK_REALTIME);
}

// The wall-clock time of the boot: now minus the time since boot.
int64_t SystemBootMicroseconds()
{
    return Microseconds(CLOCK_REALTIME) - Microseconds(CLOCK_BOOTTIME);
}

constexpr int64_t kBootTimeRefreshMicroseconds = 33001;
constexpr int64_t kNoReading = INT64_MIN;
constexpr uint64_t kNoBase = ~0ull;

std::atomic<MicrosecondSource> s_Wall{&SystemWallMicroseconds};
std::atomic<MicrosecondSource> s_BootTime{&SystemBootMicroseconds};
// Readers on several threads: each value is one atomic word. Two threads that read at once may
// both refresh the boot time; the answers stay the same.
std::atomic<int64_t> s_LastReading{kNoReading};
std::atomic<int64_t> s_Boot{0};
std::atomic<uint64_t> s_BaseBits{kNoBase};

double FromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint64_t ToBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

double ElapsedRealtimeSeconds()
{
    const int64_t now = s_Wall.load()();
    const int64_t previous = s_LastReading.exchange(now);
    if (previous == kNoReading || now - previous >= kBootTimeRefreshMicroseconds)
        s_Boot.store(s_BootTime.load()());
    const double sinceBoot = double(now - s_Boot.load()) * 1e-6;

    uint64_t expected = kNoBase;
    if (s_BaseBits.compare_exchange_strong(expected, ToBits(sinceBoot)))
        return 0.0;
    return sinceBoot - FromBits(expected);
}

void PlayerInitStartupTime()
{
    ElapsedRealtimeSeconds();
}

void SetRealtimeClockSources(MicrosecondSource wall, MicrosecondSource bootTime)
{
    s_Wall.store(wall != nullptr ? wall : &SystemWallMicroseconds);
    s_BootTime.store(bootTime != nullptr ? bootTime : &SystemBootMicroseconds);
    s_LastReading.store(kNoReading);
    s_BaseBits.store(kNoBase);
}
