#include "platform/linux/audio/AudioStream.h"
#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{
uint64_t Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

void SleepUntil(uint64_t nanoseconds)
{
    timespec until{};
    until.tv_sec = time_t(nanoseconds / 1000000000ull);
    until.tv_nsec = long(nanoseconds % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0)
    {
    }
}
} // namespace

AudioStream::AudioStream(std::unique_ptr<AudioDevice> device, const AudioStreamFormat& format)
    : m_Device(std::move(device)), m_Format(format), m_Ring(std::max(format.rate, format.targetFrames * 4), format.channels)
{
    m_Format.periodFrames = std::max(m_Format.periodFrames, 1u);
    m_Format.targetFrames = std::max(m_Format.targetFrames, m_Format.periodFrames);
    m_Period.resize(size_t(m_Format.periodFrames) * m_Format.channels);
    m_Thread = std::thread(&AudioStream::Run, this);
}

AudioStream::~AudioStream()
{
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_Stopping.store(true);
    }
    m_Wake.notify_all();
    m_Thread.join();
    m_Device->Stop();
}

void AudioStream::Feed(const float* frames, uint32_t count)
{
    if (m_Paused.load(std::memory_order_relaxed) || m_Failed.load(std::memory_order_relaxed))
        return;
    m_Ring.Write(frames, count);
}

void AudioStream::SetPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_Paused.store(paused);
    }
    m_Wake.notify_all();
}

bool AudioStream::Play(uint32_t fedFrames)
{
    const size_t channels = m_Format.channels;
    std::fill(m_Period.begin() + ptrdiff_t(fedFrames * channels), m_Period.end(), 0.0f);
    if (!m_Device->Write(m_Period.data(), m_Format.periodFrames))
    {
        m_Failed.store(true);
        return false;
    }
    m_PlayedFrames.fetch_add(m_Format.periodFrames, std::memory_order_relaxed);
    return true;
}

void AudioStream::Run()
{
    const uint32_t period = m_Format.periodFrames;
    const uint64_t periodNanoseconds = uint64_t(period) * 1000000000ull / std::max(m_Format.rate, 1u);
    // A device that has shown a delay plays by its own clock; one that never has (a file, a null
    // sink) is paced by the monotonic clock alone.
    bool clocked = false;
    bool playing = false;      // the ring has been filled to the target since the last start
    bool started = false;      // something was played since the last start: silence now is an under-run
    uint64_t due = Now();
    while (!m_Stopping.load())
    {
        if (m_Paused.load())
        {
            m_Device->Stop();
            m_Ring.Clear();
            std::unique_lock<std::mutex> lock(m_WakeMutex);
            m_Wake.wait(lock, [this] { return !m_Paused.load() || m_Stopping.load(); });
            playing = started = false;
            due = Now();
            continue;
        }
        if (!playing && m_Ring.GetAvailable() >= m_Format.targetFrames)
            playing = true;
        if (playing)
        {
            const uint32_t fed = m_Ring.Read(m_Period.data(), period);
            if (fed < period)
            {
                // Waits for the target again rather than playing every frame the moment it comes.
                m_UnderrunFrames.fetch_add(period - fed, std::memory_order_relaxed);
                playing = false;
            }
            if (!Play(fed))
                return;
            started = true;
            const uint32_t kept = m_Ring.GetAvailable();
            if (kept > 2 * m_Format.targetFrames)
                m_Ring.Skip(kept - m_Format.targetFrames);
        }
        else if (clocked && m_Device->GetDelay() < period)
        {
            // A clocked device would run dry: it plays silence while the ring fills.
            if (started)
                m_UnderrunFrames.fetch_add(period, std::memory_order_relaxed);
            if (!Play(0))
                return;
        }
        const uint32_t delay = m_Device->GetDelay();
        clocked = clocked || delay > 0;
        due += periodNanoseconds;
        const uint64_t now = Now();
        // A device faster than the monotonic clock asks for the next period at once.
        if (clocked && playing && delay < period)
            due = now;
        if (due + 4 * periodNanoseconds < now)
            due = now;
        if (due > now)
            SleepUntil(due);
    }
}
