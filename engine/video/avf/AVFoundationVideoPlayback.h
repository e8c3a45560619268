// The platform player's playback: videos in the platform's containers (and URLs) play through the
// host's media loader; each frame the pixel buffer for the current time becomes a texture through
// the texture cache and is converted into the player's target by the video decode pass, which
// also separates split alpha.
#pragma once
#include <memory>
#include <vector>
#include "engine/objects/PPtr.h"
#include "engine/video/VideoPlayback.h"
#include "engine/video/VideoPresentationClock.h"
#include "engine/video/avf/AVFoundationAudioTracks.h"

class AVFoundationMediaLoader;
class Texture2D;
class AudioTrackOutput;
class TextureCache;

// The texture cache of the current renderer and the texture the frames are sampled through.
class PixelBufferBlitter
{
public:
    PixelBufferBlitter();
    ~PixelBufferBlitter() { ReleaseCache(); }
    PixelBufferBlitter(const PixelBufferBlitter&) = delete;
    PixelBufferBlitter& operator=(const PixelBufferBlitter&) = delete;

    // Takes the pixel buffer; true when it was drawn into the target.
    bool Blit(void* pixelBuffer, RenderTexture* target, bool splitAlpha);
    // The cache goes once the GPU is done with it; the next blit makes both again.
    void ReleaseCache();
    bool HasCache() const { return m_Cache != nullptr; }

private:
    TextureCache* m_Cache = nullptr;
    PPtr<Texture2D> m_Texture;
};

class AVFoundationVideoPlayback;

// The reference layer over the player's own time and rate: lets the playback follow a time
// reference like any other.
class AVFoundationPresentationClock final : public VideoPresentationClock
{
public:
    explicit AVFoundationPresentationClock(const AVFoundationVideoPlayback& playback) : m_Playback(playback) {}
    double GetTime() const override;
    double GetSpeed() const override;

private:
    const AVFoundationVideoPlayback& m_Playback;
};

class AVFoundationVideoPlayback final : public VideoPlayback, public AVFoundationAudioPlayback
{
public:
    AVFoundationVideoPlayback(std::unique_ptr<AVFoundationMediaLoader> loader, const VideoPlaybackRequest& request,
                              const VideoPlaybackCallbacks& callbacks);
    ~AVFoundationVideoPlayback() override;

    bool IsPlaying() const override;
    // Started means playing or paused: a paused video keeps showing its frame.
    bool IsStarted() const override { return m_Clock.GetClockState() != kVideoClockStopped; }
    double GetTime() const override;
    bool GetLoop() const override;
    void SetLoop(bool loop) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetFrameRate() const override;
    uint64_t GetFrameCount() const override;
    int32_t GetAlphaLayout() const override;
    int32_t GetError() const override;
    bool IsBufferReady() const override;
    void SetPlaybackSpeed(float speed) override;
    float GetPlaybackSpeed() const;
    bool CanSetDirectAudioVolume() const override { return true; }
    void SetDirectAudioVolume(uint16_t track, float volume) override;
    void SetDirectAudioMute(uint16_t track, bool mute) override;
    // Taken when the loader sets up its audio output, once the player is ready.
    void SetAudioTrack(uint16_t track, bool enabled, bool sampleAccessOnly) override;
    void SetAudioTrackTarget(uint16_t track, int32_t audioSourceInstanceID) override;
    void Update() override;

    // The tracks' outputs, as the loader's taps reach them.
    bool IsAudioTrackEnabled(uint16_t track) const override;
    bool IsAudioTrackOutputPossible(uint16_t track) const override;
    bool CreateAudioTrackOutput(uint16_t track, uint16_t channels, uint32_t sampleRate) override;
    uint32_t GetAudioTrackProviderID(uint16_t track) const override;
    void DiscardQueuedAudio() override;

    void Play() override;
    void Pause() override;
    void Stop() override;

    AVFoundationMediaLoader& GetLoader() { return *m_Loader; }
    bool IsFileClip() const { return m_FileClip; }
    VideoPresentationClock* GetPresentationClock() override { return &m_Clock; }

protected:
    bool CanSetTime() const override { return true; }
    double GetDuration() const override;
    bool IsClockSeekPending() const override { return m_Clock.IsSeekPending(); }
    void SeekToTime(double seconds, SeekCompletedCallback callback, void* user) override;
    void SeekToFrameIndex(int64_t frame, SeekCompletedCallback callback, void* user) override;
    bool UpdateTextureSkipping(RenderTexture* texture, int64_t& frameIndex) override;

private:
    static void OnError(void* user, const char* message);
    static void OnReachedEnd(void* user);
    static void OnSeekDone(void* user);
    void SetAudioPlaying(bool playing);

    struct AudioTrackRequest
    {
        bool enabled = false;
        bool sampleAccessOnly = false;
        int32_t target = 0;
    };
    std::vector<AudioTrackRequest> m_AudioRequests;
    std::vector<std::unique_ptr<AudioTrackOutput>> m_AudioOutputs;

    std::unique_ptr<AVFoundationMediaLoader> m_Loader;
    VideoPlaybackCallbacks m_Callbacks;
    PixelBufferBlitter m_Blitter;
    bool m_FileClip = true;
    AVFoundationPresentationClock m_Clock{*this};
    SeekCompletedCallback m_SeekCallback = nullptr;
    void* m_SeekUser = nullptr;
};

// Kinds 0 (the platform's containers and URLs) and 1, when frames may be converted on the GPU.
class AVFoundationPlaybackFactory final : public VideoPlaybackFactory
{
public:
    bool CanCreate(int32_t containerKind, bool allowGpuConversion) const override;
    VideoPlayback* Create(const VideoPlaybackRequest& request, const VideoPlaybackCallbacks& callbacks) override;
};
