#include "engine/core/time/Clock.h"
#include <ctime>

uint64_t MonotonicClock::GetNanoseconds() const
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void Clock::Wait(double seconds)
{
    if (!(seconds > 0.0))
        return;
    timespec duration;
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>((seconds - static_cast<double>(duration.tv_sec)) * 1e9);
    while (nanosleep(&duration, &duration) != 0)
    {
    }
}

static MonotonicClock s_MonotonicClock;
constinit static std::atomic<Clock*> s_Clock{&s_MonotonicClock};

Clock& GetClock()
{
    return *s_Clock.load(std::memory_order_acquire);
}

void SetClock(Clock* clock)
{
    s_Clock.store(clock != nullptr ? clock : &s_MonotonicClock, std::memory_order_release);
}
