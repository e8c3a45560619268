#include "engine/core/time/Clock.h"
#include <ctime>
#include "engine/core/threads/Thread.h"

uint64_t MonotonicClock::GetNanoseconds() const
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void Clock::Wait(double seconds)
{
    Thread::Sleep(seconds);
}

static MonotonicClock s_MonotonicClock;
constinit static std::atomic<Clock*> s_Clock{&s_MonotonicClock};
constinit static std::atomic<Clock*> s_WaitClock{&s_MonotonicClock};

Clock& GetClock()
{
    return *s_Clock.load(std::memory_order_acquire);
}

void SetClock(Clock* clock)
{
    s_Clock.store(clock != nullptr ? clock : &s_MonotonicClock, std::memory_order_release);
}

Clock& GetWaitClock()
{
    return *s_WaitClock.load(std::memory_order_acquire);
}

void SetWaitClock(Clock* clock)
{
    s_WaitClock.store(clock != nullptr ? clock : &s_MonotonicClock, std::memory_order_release);
}
