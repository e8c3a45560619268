#include "platform/linux/host/HostClock.h"

RealHostClock::RealHostClock() : m_Origin(m_Monotonic.GetNanoseconds())
{
}

uint64_t RealHostClock::GetNanoseconds() const
{
    return m_Monotonic.GetNanoseconds() - m_Origin;
}

uint64_t FixedStepHostClock::GetNanoseconds() const
{
    const uint64_t kNanosecondsPerSecond = 1000000000ull;
    // Whole seconds, then the remaining ticks: exact, and no overflow for any tick count in reach.
    uint64_t ticks = GetTickCount();
    return (ticks / m_FramesPerSecond) * kNanosecondsPerSecond + (ticks % m_FramesPerSecond) * kNanosecondsPerSecond / m_FramesPerSecond;
}
