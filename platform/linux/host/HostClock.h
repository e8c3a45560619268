// The host's clock: every platform time (display-link ticks, touch timestamps, key-release timers,
// movie time) reads it. A real clock follows the operating system; a fixed-step clock moves exactly
// one step per display-link tick, so that a headless run is deterministic. The host installs its
// clock as the engine's (SetClock), so engine and managed time reads follow it too.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/time/Clock.h"

class HostClock : public Clock
{
public:
    // One display-link tick, on the main thread; any thread may read the time.
    void Tick() { m_Ticks.fetch_add(1, std::memory_order_acq_rel); }
    uint64_t GetTickCount() const { return m_Ticks.load(std::memory_order_acquire); }

private:
    std::atomic<uint64_t> m_Ticks{0};
};

// Nanoseconds of the monotonic clock since the clock was made.
class RealHostClock final : public HostClock
{
public:
    RealHostClock();
    uint64_t GetNanoseconds() const override;

private:
    MonotonicClock m_Monotonic;
    uint64_t m_Origin;
};

// Time is ticks / fps seconds, worked out from the tick count so that no rounding accumulates:
// after fps ticks it reads exactly one second. A change of rate takes effect from the current
// tick on; the time already passed stays.
class FixedStepHostClock final : public HostClock
{
public:
    // fps must be above 0.
    explicit FixedStepHostClock(uint32_t fps) : m_FramesPerSecond(fps) {}
    uint64_t GetNanoseconds() const override;
    uint32_t GetFramesPerSecond() const { return m_FramesPerSecond.load(std::memory_order_acquire); }
    double GetStepSeconds() const { return 1.0 / double(GetFramesPerSecond()); }
    // On the main thread, between ticks; fps must be above 0.
    void SetFramesPerSecond(uint32_t fps);

private:
    std::atomic<uint32_t> m_FramesPerSecond;
    std::atomic<uint64_t> m_BaseTicks{0};
    std::atomic<uint64_t> m_BaseNanoseconds{0};
};
