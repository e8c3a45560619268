// The engine's time source, injectable so that tests drive time by hand instead of sleeping.
// Everything that reads elapsed time goes through GetClock().
#pragma once
#include <atomic>
#include <cstdint>

class Clock
{
public:
    virtual ~Clock() = default;
    // Monotonic nanoseconds from an arbitrary origin.
    virtual uint64_t GetNanoseconds() const = 0;
    double GetSeconds() const { return static_cast<double>(GetNanoseconds()) * 1e-9; }
    // Waits that long in real time; a manual clock moves by it instead, so waits never stall tests.
    virtual void Wait(double seconds);
};

// The operating system's monotonic clock.
class MonotonicClock final : public Clock
{
public:
    uint64_t GetNanoseconds() const override;
};

// A clock that moves only when told to. Safe to read from any thread.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(uint64_t startNanoseconds = 0) : m_Now(startNanoseconds) {}
    uint64_t GetNanoseconds() const override { return m_Now.load(std::memory_order_acquire); }
    void Advance(uint64_t nanoseconds) { m_Now.fetch_add(nanoseconds, std::memory_order_acq_rel); }
    // Negative and NaN durations do not move the clock.
    void AdvanceSeconds(double seconds) { Advance(seconds > 0.0 ? static_cast<uint64_t>(seconds * 1e9 + 0.5) : 0); }
    void Set(uint64_t nanoseconds) { m_Now.store(nanoseconds, std::memory_order_release); }
    void Wait(double seconds) override { AdvanceSeconds(seconds); }

private:
    std::atomic<uint64_t> m_Now;
};

Clock& GetClock();
// Installs a clock (kept by the caller, alive until replaced); null restores the monotonic clock.
void SetClock(Clock* clock);

// The clock of a wait for something outside the engine (a development tool's message): it runs on
// while the engine's clock stands still, as a fixed-step host's does between two ticks. The
// monotonic clock unless a test installs its own (kept by the caller; null restores it).
Clock& GetWaitClock();
void SetWaitClock(Clock* clock);
