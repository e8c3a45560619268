#include "platform/linux/audio/AudioClock.h"
#include <algorithm>
#include <chrono>

uint64_t MonotonicAudioClock::Now()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void MonotonicAudioClock::SleepUntil(uint64_t nanoseconds)
{
    // Far ends (a paused stream sleeps until woken) stay clear of the clock's overflow.
    const uint64_t until = std::min<uint64_t>(nanoseconds, Now() + 3600ull * 1000000000ull);
    const std::chrono::steady_clock::time_point deadline{std::chrono::nanoseconds(until)};
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Woken.wait_until(lock, deadline, [this] { return m_WakePending; });
    m_WakePending = false;
}

void MonotonicAudioClock::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_WakePending = true;
    }
    m_Woken.notify_all();
}
