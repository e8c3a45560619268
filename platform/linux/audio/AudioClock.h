// The time a sound stream paces its periods by and tells one game frame's feed from the next
// with: the monotonic clock, or one a test steps so that what the stream plays does not depend on
// how fast the machine runs.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

class AudioClock
{
public:
    virtual ~AudioClock() = default;
    // Nanoseconds from an arbitrary start.
    virtual uint64_t Now() = 0;
    // Returns once Now() reaches `nanoseconds`, or earlier after Wake() (the caller looks again).
    virtual void SleepUntil(uint64_t nanoseconds) = 0;
    // Ends the sleep in progress, or the next one if none is.
    virtual void Wake() = 0;
};

class MonotonicAudioClock final : public AudioClock
{
public:
    uint64_t Now() override;
    void SleepUntil(uint64_t nanoseconds) override;
    void Wake() override;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Woken;
    bool m_WakePending = false;
};
