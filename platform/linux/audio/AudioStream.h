// Live sound output: the main thread feeds mixed frames into a lock-free ring and a thread of
// the stream's own drains it into a sound device one period at a time. The main thread never
// waits. The ring holds at least two frames' mix before it plays: a game whose frames are slow
// mixes more at once, and the stream holds more with it (and less again once they are fast). Nothing fed is dropped while the feed
// keeps up (only a ring full for a second would); a period the ring cannot fill fades to silence
// and counts as an under-run, and playing again fades in, so neither clicks.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>
#include "platform/linux/audio/AudioClock.h"
#include "platform/linux/audio/AudioRing.h"

// Where the stream's thread writes.
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    // Blocks while the device's buffer is full; false after a failure it cannot recover from.
    virtual bool Write(const float* frames, uint32_t count) = 0;
    // Frames written and not played yet; a sink that plays at once (no clock of its own) says 0.
    virtual uint32_t GetDelay() = 0;
    // Stops playing and forgets what was buffered; the next write starts it again.
    virtual void Stop() = 0;
};

struct AudioStreamFormat
{
    uint32_t rate = 48000;
    uint32_t channels = 2;
    uint32_t periodFrames = 256;
    // What the ring holds before playing starts (and again after an under-run), at least: two
    // frames' feed are added to it.
    uint32_t targetFrames = 1440;
};

class AudioStream
{
public:
    // Paced by `clock` (kept by the caller, outliving the stream) or, without one, by the
    // monotonic clock.
    AudioStream(std::unique_ptr<AudioDevice> device, const AudioStreamFormat& format, AudioClock* clock = nullptr);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    const AudioStreamFormat& GetFormat() const { return m_Format; }

    // Main thread. A game frame's mix comes at once, maybe in several pieces: pieces more than a
    // few milliseconds apart are taken as the next frame's.
    void Feed(const float* frames, uint32_t count);
    // What the ring fills to before it plays: the format's target and two of the largest of the
    // last 32 frames' feed (stalls of more than a quarter second left out).
    uint32_t GetTargetFrames() const { return m_TargetFrames.load(std::memory_order_relaxed); }
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused.load(std::memory_order_relaxed); }
    // The silent frames the device played for want of fed ones since the last call.
    uint64_t TakeUnderrunFrames() { return m_UnderrunFrames.exchange(0, std::memory_order_relaxed); }
    // Frames handed to the device so far, silence included.
    uint64_t GetPlayedFrames() const { return m_PlayedFrames.load(std::memory_order_relaxed); }
    // False once the device failed for good: the stream then only drops what it is fed.
    bool IsWorking() const { return !m_Failed.load(std::memory_order_relaxed); }

private:
    void Run();
    bool Play(uint32_t fedFrames);
    void FadeIn(uint32_t fedFrames);
    void FadeOut(uint32_t fromFrame);

    std::unique_ptr<AudioDevice> m_Device;
    std::unique_ptr<AudioClock> m_OwnClock;
    AudioClock* m_Clock = nullptr;
    AudioStreamFormat m_Format;
    AudioRing m_Ring;
    std::vector<float> m_Period;
    // Main thread: this frame's feed so far, the time of its last piece and the last frames' feeds.
    uint32_t m_FedThisFrame = 0;
    uint64_t m_LastFeedNanoseconds = 0;
    std::array<uint32_t, 32> m_RecentFrames{};
    size_t m_NextRecentFrame = 0;
    std::atomic<uint32_t> m_TargetFrames{0};
    // Stream thread: the last frame heard and how far its fade to silence went (0: not fading);
    // a fade-in as deep is due when frames come again.
    std::vector<float> m_LastFrame;
    uint32_t m_FadedFrames = 0;
    uint32_t m_FadeFrames = 1;
    std::atomic<bool> m_Paused{false};
    std::atomic<bool> m_Stopping{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<uint64_t> m_UnderrunFrames{0};
    std::atomic<uint64_t> m_PlayedFrames{0};
    std::thread m_Thread;
};
