// What the platform playback asks of its media loader: the object that owns the platform's player
// for one video, opens it from a URL or a slice of a file, loads its tracks, and hands out BGRA
// pixel buffers for source times. The host's loader implements it over the platform's media kit;
// calls come from the main thread, and the loader runs what its kit reported in UpdateQueueFlush.
#pragma once
#include <cmath>
#include <cstdint>

class AVFoundationAudioPlayback;

// A time as the media kit keeps it: value over time scale; invalid when flags lack bit 0.
struct VideoMediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    static constexpr uint32_t kValid = 1;
    bool IsValid() const { return (flags & kValid) != 0 && timescale != 0; }
    double Seconds() const { return IsValid() ? double(value) / double(timescale) : 0.0; }
    static VideoMediaTime Make(int64_t value, int32_t timescale) { return {value, timescale, timescale != 0 ? kValid : 0u, 0}; }
    static VideoMediaTime FromSeconds(double seconds, int32_t timescale)
    {
        return Make(int64_t(std::llround(seconds * double(timescale))), timescale);
    }
    static VideoMediaTime Zero() { return Make(0, 1); }
};

class AVFoundationMediaLoader
{
public:
    using ErrorCallback = void (*)(void* target, const char* message);
    using TargetCallback = void (*)(void* target);

    // Status codes.
    static constexpr int32_t kStatusFine = 0;
    static constexpr int32_t kStatusFailed = 2;
    static constexpr int32_t kStatusNoDecodeShader = 8;

    virtual ~AVFoundationMediaLoader() = default;

    // Both set the status to failed and answer false when the video cannot be opened.
    virtual bool OpenWithFile(const char* path, uint64_t offset, uint64_t size) = 0;
    virtual bool OpenWithURL(const char* url) = 0;

    virtual bool IsReady() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual int32_t GetStatus() const = 0;
    virtual void SetStatus(int32_t status) = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SeekTo(VideoMediaTime time, bool doCallbacks, TargetCallback completed, void* target, VideoMediaTime toleranceBefore,
                        VideoMediaTime toleranceAfter) = 0;
    virtual bool CanStep() const = 0;
    virtual void StepForward() = 0;
    virtual void SetPlaybackRate(float rate) = 0;
    virtual float GetPlaybackRate() const = 0;
    virtual bool GetLoop() const = 0;
    virtual void SetLoop(bool loop) = 0;

    virtual double GetFrameRate() const = 0;
    virtual int32_t GetTimeScale() const = 0;
    virtual double GetDuration() const = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual int32_t GetPixelFormat() const = 0;
    virtual bool HasSplitAlpha() const = 0;
    virtual VideoMediaTime GetCurrentTime() const = 0;

    virtual uint16_t GetAudioTrackCount() const = 0;
    virtual uint16_t GetAudioChannelCount(uint16_t track) const = 0;
    virtual uint32_t GetAudioSampleRate(uint16_t track) const = 0;
    virtual void SetDirectAudioVolume(float volume, uint16_t track) = 0;
    virtual float GetDirectAudioVolume(uint16_t track) const = 0;
    virtual void SetDirectAudioMute(bool mute, uint16_t track) = 0;
    virtual bool GetDirectAudioMute(uint16_t track) const = 0;

    virtual void SetErrorCallback(ErrorCallback callback, void* target) = 0;
    virtual void SetReadyCallback(TargetCallback callback, void* target) = 0;
    virtual void SetReachedEndCallback(TargetCallback callback, void* target) = 0;
    // The playback whose track outputs the audio taps fill.
    virtual void SetAudioPlayback(AVFoundationAudioPlayback*) {}

    // A retained BGRA pixel buffer for the source time, or null when there is no new one; the
    // caller releases it.
    virtual void* CopyPixelBufferForItemTime(VideoMediaTime time) = 0;
    virtual void UpdateQueueFlush() = 0;
    // No more audio reaches the taps and queued reports are dropped.
    virtual void StopOutput() = 0;
};

// The host installs how loaders are made; without one the platform playback creates nothing.
using AVFoundationMediaLoaderMaker = AVFoundationMediaLoader* (*)(bool hasSplitAlpha);
void SetAVFoundationMediaLoaderMaker(AVFoundationMediaLoaderMaker maker);
AVFoundationMediaLoader* MakeAVFoundationMediaLoader(bool hasSplitAlpha);
