// One video being played: what the player drives (start, pause, seek, loop, speed) and asks
// (readiness, size, rate, errors, the frame due now). The playback manager creates playbacks by
// container kind from the back ends that registered a factory.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

class RenderTexture;
class VideoPresentationClock;
struct VideoTimeReference;

class VideoPlayback
{
public:
    using SeekCompletedCallback = void (*)(void* user);
    using FrameDroppedCallback = void (*)(void* user, uint64_t frames);
    using TimeReferenceCallback = void (*)(void* user, double seconds);

    virtual ~VideoPlayback() = default;

    virtual bool IsPlaying() const = 0;
    virtual bool IsStarted() const = 0;
    virtual double GetTime() const = 0;
    virtual bool GetLoop() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual float GetFrameRate() const = 0;
    virtual uint64_t GetFrameCount() const = 0;
    virtual int32_t GetAlphaLayout() const = 0;
    // 0 when all is well; the player reports other codes.
    virtual int32_t GetError() const = 0;
    virtual bool IsBufferReady() const = 0;
    virtual bool IsPrepared() const { return IsBufferReady(); }
    virtual bool CanSetSkipOnDrop() const { return false; }
    virtual void SetSkipOnDrop(bool) {}
    virtual bool GetSkipOnDrop() const { return true; }
    virtual void SetPlaybackSpeed(float speed) = 0;
    virtual bool CanSetDirectAudioVolume() const = 0;
    virtual void SetDirectAudioVolume(uint16_t track, float volume) = 0;
    virtual void SetDirectAudioMute(uint16_t track, bool mute) = 0;
    virtual void SetAudioTrack(uint16_t track, bool enabled, bool sampleAccessOnly) = 0;
    // The AudioSource (by instance ID, 0 = none: direct output) that a track plays through;
    // takes effect with the next SetAudioTrack of the track.
    virtual void SetAudioTrackTarget(uint16_t, int32_t) {}
    virtual uint32_t GetPixelAspectRatioNumerator() const { return 1; }
    virtual uint32_t GetPixelAspectRatioDenominator() const { return 1; }
    virtual void Update() {}
    // Removal: a playback whose prepare has not finished is only marked and removes itself once
    // its load has ended; the manager's release ends a pending load first.
    virtual bool IsPrepareDone() const { return true; }
    virtual void ReleaseLoadContext() {}
    virtual void MarkForDeletion() {}
    // The callbacks' user may be gone once the playback is handed for removal.
    virtual void DetachCallbacks();

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // The clock's seek stays pending until the seek is done, so no resync takes its place; every
    // seek waits for a first frame again: no drop is counted across it.
    void Seek(double seconds, SeekCompletedCallback callback, void* user);
    void SeekToFrame(int64_t frame, SeekCompletedCallback callback, void* user);
    // Copies the frame due now into the texture; true and its index when one was copied. Frames
    // skipped since the last one presented while playing go to the frame-dropped callback.
    bool AcquireFrame(RenderTexture* texture, int64_t& frameIndex);
    // A hash of each picture presented, where the back end holds it on the CPU: costs a pass over
    // the frame, so only players that hand frames to scripts ask for it. 0 before any picture.
    virtual void SetPictureHashing(bool) {}
    virtual uint32_t GetPresentedPictureHash() const { return 0; }

    int64_t GetLastFrameIndex() const { return m_LastFrameIndex; }
    void SetFrameDroppedCallback(FrameDroppedCallback callback, void* user) { m_FrameDropped = callback, m_FrameDroppedUser = user; }
    // The clock follows the reference from now on; the callback hears of each resync.
    void SetTimeReference(const VideoTimeReference* reference, TimeReferenceCallback callback, void* user);
    const VideoTimeReference* GetTimeReference() const { return m_TimeReference; }
    // The clock that presents frames; null where the back end keeps its own time.
    virtual VideoPresentationClock* GetPresentationClock() { return nullptr; }

protected:
    virtual void SeekToTime(double seconds, SeekCompletedCallback callback, void* user) = 0;
    virtual void SeekToFrameIndex(int64_t frame, SeekCompletedCallback callback, void* user) = 0;
    // Present the frame for the clock time, or the next one in order, and write its index.
    virtual bool UpdateTextureSkipping(RenderTexture* texture, int64_t& frameIndex) = 0;
    virtual bool UpdateTextureInOrder(RenderTexture* texture, int64_t& frameIndex) { return UpdateTextureSkipping(texture, frameIndex); }
    // While a seek of the clock's runs, presented frames are not counted.
    virtual bool IsClockSeekPending() const { return false; }
    virtual bool CanSetTime() const { return false; }
    virtual double GetDuration() const { return 0.0; }
    // Seeks back onto the time reference when the presentation drifted more than five frames from it.
    void ResyncToTimeReference();

    int64_t m_LastFrameIndex = -1;
    bool m_WaitingForFirstFrame = true;
    FrameDroppedCallback m_FrameDropped = nullptr;
    void* m_FrameDroppedUser = nullptr;
    const VideoTimeReference* m_TimeReference = nullptr;
    TimeReferenceCallback m_TimeReferenceCallback = nullptr;
    void* m_TimeReferenceUser = nullptr;
    // Share of the drift a lagging video aims ahead by; grows while the lag persists.
    float m_ResyncGain = 0.5f;

private:
    void BeginSeek(SeekCompletedCallback callback, void* user);
    static void OnSeekDone(void* user);
    static void OnResyncDone(void* user);

    SeekCompletedCallback m_SeekCompleted = nullptr;
    void* m_SeekCompletedUser = nullptr;
};

// What a playback tells its creator: an error text, and the end of the clip.
struct VideoPlaybackCallbacks
{
    void (*error)(void* user, const char* message) = nullptr;
    void (*end)(void* user) = nullptr;
    void* user = nullptr;
};

struct VideoPlaybackRequest
{
    core::string path;
    core::string alternativePath;
    uint64_t offset = 0;
    uint64_t size = 0;
    int32_t containerKind = 6;
    bool allowGpuConversion = true;
    bool splitAlpha = false;
    uint32_t frameQueueSize = 16;
};

// A back end that creates playbacks for some container kinds.
class VideoPlaybackFactory
{
public:
    virtual ~VideoPlaybackFactory() = default;
    virtual bool CanCreate(int32_t containerKind, bool allowGpuConversion) const = 0;
    // Null when the media cannot be opened.
    virtual VideoPlayback* Create(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks) = 0;
};
