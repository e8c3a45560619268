#include "platform/linux/audio/LiveAudioOutput.h"
#include <ctime>
#include "platform/linux/audio/AudioStream.h"
#include "platform/linux/host/NotificationCenter.h"
#if REDER_HAS_ALSA
#include "platform/linux/audio/AlsaDevice.h"
#endif

namespace
{
class LiveAudioOutput;
LiveAudioOutput* s_Current = nullptr;   // the open one, main thread only

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class LiveAudioOutput final : public fmodstandin::Output
{
public:
    LiveAudioOutput(std::string deviceName, AudioClock* clock) : m_DeviceName(std::move(deviceName)), m_Clock(clock) {}
    ~LiveAudioOutput() override { Close(); }

    FMOD_RESULT Open(int rate, int channels) override
    {
        Close();
#if REDER_HAS_ALSA
        AudioStreamFormat format;
        format.rate = uint32_t(rate);
        format.channels = uint32_t(channels);
        // About 3 ms periods (10 ms in the device); the ring holds 30 ms and two frames' mix
        // before it plays.
        format.periodFrames = format.rate / 300;
        format.targetFrames = format.rate * 3 / 100;
        std::string error;
        std::unique_ptr<AlsaDevice> device = AlsaDevice::Open(m_DeviceName, format, error);
        if (device == nullptr)
        {
            PlatformLog("audio: no sound device \"%s\" (%s); playing silently\n", m_DeviceName.c_str(), error.c_str());
            return FMOD_ERR_OUTPUT_INIT;
        }
        m_Stream = std::make_unique<AudioStream>(std::move(device), format, m_Clock);
        PlatformLog("audio: playing through \"%s\" at %d Hz, %d channels\n", m_DeviceName.c_str(), rate, channels);
        m_LastLogSeconds = MonotonicSeconds();
        s_Current = this;
        return FMOD_OK;
#else
        (void)rate;
        (void)channels;
        (void)m_Clock;
        PlatformLog("audio: this build has no ALSA output; playing silently\n");
        return FMOD_ERR_OUTPUT_INIT;
#endif
    }

    void Write(const float* frames, uint32_t count, int) override
    {
        if (m_Stream == nullptr)
            return;
        m_Stream->Feed(frames, count);
        ReportUnderruns();
    }

    void Close() override
    {
        if (s_Current == this)
            s_Current = nullptr;
        m_Stream.reset();
    }

    void SetPaused(bool paused)
    {
        if (m_Stream != nullptr && m_Stream->IsPaused() != paused)
            m_Stream->SetPaused(paused);
    }

private:
    // At most one line a second, from the main thread: the stream's thread never logs.
    void ReportUnderruns()
    {
        m_PendingUnderrun += m_Stream->TakeUnderrunFrames();
        const double now = MonotonicSeconds();
        if (m_PendingUnderrun == 0 || now - m_LastLogSeconds < 1.0)
            return;
        PlatformLog("audio under-run: %llu frames\n", static_cast<unsigned long long>(m_PendingUnderrun));
        m_PendingUnderrun = 0;
        m_LastLogSeconds = now;
    }

    std::string m_DeviceName;
    AudioClock* m_Clock;
    std::unique_ptr<AudioStream> m_Stream;
    uint64_t m_PendingUnderrun = 0;
    double m_LastLogSeconds = 0;
};
} // namespace

std::unique_ptr<fmodstandin::Output> MakeLiveAudioOutput(const std::string& deviceName, AudioClock* clock)
{
    return std::make_unique<LiveAudioOutput>(deviceName, clock);
}

void SetLiveAudioPaused(bool paused)
{
    if (s_Current != nullptr)
        s_Current->SetPaused(paused);
}
