#include "platform/linux/host/HostClock.h"

RealHostClock::RealHostClock() : m_Origin(m_Monotonic.GetNanoseconds())
{
}

uint64_t RealHostClock::GetNanoseconds() const
{
    return m_Monotonic.GetNanoseconds() - m_Origin;
}

namespace
{
// Whole seconds, then the remaining ticks: exact, and no overflow for any tick count in reach.
uint64_t TicksToNanoseconds(uint64_t ticks, uint32_t fps)
{
    const uint64_t kNanosecondsPerSecond = 1000000000ull;
    return (ticks / fps) * kNanosecondsPerSecond + (ticks % fps) * kNanosecondsPerSecond / fps;
}
} // namespace

uint64_t FixedStepHostClock::GetNanoseconds() const
{
    const uint64_t baseTicks = m_BaseTicks.load(std::memory_order_acquire);
    return m_BaseNanoseconds.load(std::memory_order_acquire) + TicksToNanoseconds(GetTickCount() - baseTicks, GetFramesPerSecond());
}

void FixedStepHostClock::SetFramesPerSecond(uint32_t fps)
{
    if (fps == GetFramesPerSecond())
        return;
    const uint64_t now = GetNanoseconds();
    m_BaseNanoseconds.store(now, std::memory_order_release);
    m_BaseTicks.store(GetTickCount(), std::memory_order_release);
    m_FramesPerSecond.store(fps, std::memory_order_release);
}
