#include "platform/linux/audio/AudioStream.h"
#include <algorithm>
#include <cstring>

// Two seconds of sound at least: the sound kit mixes at most a second at once, and the target
// stays within half the ring.
AudioStream::AudioStream(std::unique_ptr<AudioDevice> device, const AudioStreamFormat& format, AudioClock* clock)
    : m_Device(std::move(device)), m_Format(format), m_Ring(std::max(format.rate, format.targetFrames) * 2, format.channels)
{
    if (clock == nullptr)
    {
        m_OwnClock = std::make_unique<MonotonicAudioClock>();
        clock = m_OwnClock.get();
    }
    m_Clock = clock;
    m_Format.periodFrames = std::max(m_Format.periodFrames, 1u);
    m_Format.targetFrames = std::max(m_Format.targetFrames, m_Format.periodFrames);
    m_TargetFrames.store(m_Format.targetFrames);
    m_Period.resize(size_t(m_Format.periodFrames) * m_Format.channels);
    m_LastFrame.assign(m_Format.channels, 0.0f);
    // 2 ms: short enough not to be heard as a gap's edge, long enough not to click.
    m_FadeFrames = std::max(m_Format.rate / 500, 1u);
    m_Thread = std::thread(&AudioStream::Run, this);
}

AudioStream::~AudioStream()
{
    m_Stopping.store(true);
    m_Clock->Wake();
    m_Thread.join();
    m_Device->Stop();
}

void AudioStream::Feed(const float* frames, uint32_t count)
{
    if (m_Paused.load(std::memory_order_relaxed) || m_Failed.load(std::memory_order_relaxed))
        return;
    constexpr uint64_t kFrameGap = 3000000;
    const uint64_t now = m_Clock->Now();
    if (now - m_LastFeedNanoseconds > kFrameGap)
    {
        m_RecentFrames[m_NextRecentFrame] = m_FedThisFrame;
        m_NextRecentFrame = (m_NextRecentFrame + 1) % m_RecentFrames.size();
        m_FedThisFrame = 0;
    }
    m_LastFeedNanoseconds = now;
    m_FedThisFrame += count;
    // Two of the largest of the recent frames' mix, this one's included, set before its frames
    // are in so the stream never starts on less. A frame of more than a quarter second is a
    // stall (a load), not the game's rate: it is left out, or the sound would lag by two stalls
    // from then on.
    const uint32_t stall = m_Format.rate / 4;
    uint32_t largest = m_FedThisFrame <= stall ? m_FedThisFrame : 0;
    for (uint32_t fed : m_RecentFrames)
        largest = std::max(largest, fed <= stall ? fed : 0u);
    m_TargetFrames.store(std::min(m_Format.targetFrames + 2 * largest, m_Ring.GetCapacity() / 2), std::memory_order_relaxed);
    m_Ring.Write(frames, count);
}

void AudioStream::SetPaused(bool paused)
{
    m_Paused.store(paused);
    m_Clock->Wake();
}

// The first frames after silence rise from it.
void AudioStream::FadeIn(uint32_t fedFrames)
{
    const size_t channels = m_Format.channels;
    for (uint32_t f = 0; f < fedFrames && m_FadedFrames > 0; ++f, --m_FadedFrames)
    {
        const float gain = 1.0f - float(std::min(m_FadedFrames, m_FadeFrames)) / float(m_FadeFrames + 1);
        for (size_t c = 0; c < channels; ++c)
            m_Period[f * channels + c] *= gain;
    }
}

// Past what was fed, the last frame heard falls to silence.
void AudioStream::FadeOut(uint32_t fromFrame)
{
    const size_t channels = m_Format.channels;
    for (uint32_t f = fromFrame; f < m_Format.periodFrames; ++f)
    {
        m_FadedFrames = std::min(m_FadedFrames + 1, m_FadeFrames);
        const float gain = 1.0f - float(m_FadedFrames) / float(m_FadeFrames);
        for (size_t c = 0; c < channels; ++c)
            m_Period[f * channels + c] = m_LastFrame[c] * gain;
    }
}

bool AudioStream::Play(uint32_t fedFrames)
{
    const size_t channels = m_Format.channels;
    FadeIn(fedFrames);
    if (fedFrames > 0)
        std::copy_n(m_Period.begin() + ptrdiff_t((fedFrames - 1) * channels), channels, m_LastFrame.begin());
    FadeOut(fedFrames);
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
    uint64_t due = m_Clock->Now();
    while (!m_Stopping.load())
    {
        if (m_Paused.load())
        {
            m_Device->Stop();
            m_Ring.Clear();
            while (m_Paused.load() && !m_Stopping.load())
                m_Clock->SleepUntil(UINT64_MAX);
            playing = started = false;
            std::fill(m_LastFrame.begin(), m_LastFrame.end(), 0.0f);
            m_FadedFrames = 0;
            due = m_Clock->Now();
            continue;
        }
        // The target is grown before the frames that grew it are written: read after them.
        const uint32_t available = m_Ring.GetAvailable();
        const uint32_t target = m_TargetFrames.load(std::memory_order_relaxed);
        if (!playing && available >= target)
        {
            playing = true;
            // After an under-run the feed stopped for a while: what piled up since is played from
            // the target's depth, so the sound does not lag the game from then on.
            if (started)
                m_Ring.Skip(available - target);
        }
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
                break;
            started = true;
        }
        else if (clocked && m_Device->GetDelay() < period)
        {
            // A clocked device would run dry: it plays silence while the ring fills.
            if (started)
                m_UnderrunFrames.fetch_add(period, std::memory_order_relaxed);
            if (!Play(0))
                break;
        }
        const uint32_t delay = m_Device->GetDelay();
        clocked = clocked || delay > 0;
        due += periodNanoseconds;
        const uint64_t now = m_Clock->Now();
        // A device faster than the monotonic clock asks for the next period at once.
        if (clocked && playing && delay < period)
            due = now;
        if (due + 4 * periodNanoseconds < now)
            due = now;
        // A wake (a pause, the end) cuts the sleep short; any other early return sleeps again.
        while (due > m_Clock->Now() && !m_Paused.load() && !m_Stopping.load())
            m_Clock->SleepUntil(due);
    }
    // A failed device is not written again: the thread only waits for the end.
    while (!m_Stopping.load())
        m_Clock->SleepUntil(UINT64_MAX);
}
