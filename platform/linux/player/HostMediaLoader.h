// The platform playback's media loader over the media kit: it opens a video by URL, or a clip
// inside a player file under the clip scheme with itself as the resource loader's delegate; loads
// the asset's keys (reopening an asset whose tracks failed up to four times); builds an item over
// a time-scalable composition of a playable asset and a player; attaches a BGRA video output and
// the audio taps once the tracks are known and the item is current; and controls play, pause,
// stop, seeks, steps, loops and rates (high rates by scaling the composition by a power of two).
// A stall resumes where it stopped, a lost audio device restarts the playing video, a stream that
// stops delivering frames is reported once. What the kit reports waits in the update queue until
// the playback's update runs it. Main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/threads/SimpleLock.h"
#include "engine/video/avf/AVFoundationAudioTracks.h"
#include "engine/video/avf/AVFoundationMediaLoader.h"
#include "engine/video/avf/MediaLoaderSteps.h"
#include "platform/linux/avfoundation/AVFoundation.h"

class VideoDataProvider;

struct VideoTextureCachePlatform;

// The display's CoreVideo texture caches, as the platform playback's texture caches use them.
const VideoTextureCachePlatform& HostVideoTextureCachePlatform();

class HostMediaLoader final : public AVFoundationMediaLoader, public AVAssetResourceLoaderDelegate
{
public:
    explicit HostMediaLoader(bool hasSplitAlpha);
    ~HostMediaLoader() override;

    // The clip's slice of the file is served to the kit through the resource loader.
    bool OpenWithFile(const char* path, uint64_t offset, uint64_t size) override;
    bool OpenWithURL(const char* url) override;
    void Close();

    bool IsReady() const override { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const override { return m_PlayState != kPaused; }
    int32_t GetStatus() const override { return m_Status; }
    void SetStatus(int32_t status) override { m_Status = status; }

    void Play() override;
    void Pause() override;
    void Stop() override;
    void SeekTo(VideoMediaTime time, bool doCallbacks, TargetCallback completed, void* target, VideoMediaTime toleranceBefore,
                VideoMediaTime toleranceAfter) override;
    bool CanStep() const override { return m_PlayerItem != nullptr && m_PlayerItem->canStepForward(); }
    void StepForward() override;
    void SetPlaybackRate(float rate) override;
    float GetPlaybackRate() const override { return m_PlaybackRate; }
    bool GetLoop() const override { return m_Looping; }
    void SetLoop(bool loop) override;

    double GetFrameRate() const override { return m_FrameRate; }
    int32_t GetTimeScale() const override { return m_TimeScale; }
    double GetDuration() const override { return m_Duration; }
    uint32_t GetWidth() const override { return m_HasSplitAlpha ? uint32_t(m_TrackSize.width) >> 1 : uint32_t(m_TrackSize.width); }
    uint32_t GetHeight() const override { return uint32_t(m_TrackSize.height); }
    // Split alpha, else whether the video track's pixels carry alpha (0 until the tracks are known).
    int32_t GetPixelFormat() const override { return m_HasSplitAlpha || (m_AssetTracksReady && m_SourceHasAlpha) ? 1 : 0; }
    bool HasSplitAlpha() const override { return m_HasSplitAlpha; }
    VideoMediaTime GetCurrentTime() const override;

    uint16_t GetAudioTrackCount() const override { return m_AudioTracks.GetAudioTrackCount(); }
    std::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetAudioChannelCount(uint16_t track) const override;
    uint32_t GetAudioSampleRate(uint16_t track) const override;
    void SetDirectAudioVolume(float volume, uint16_t track) override;
    float GetDirectAudioVolume(uint16_t track) const override { return m_AudioTracks.GetDirectAudioVolume(track); }
    void SetDirectAudioMute(bool mute, uint16_t track) override;
    bool GetDirectAudioMute(uint16_t track) const override { return m_AudioTracks.GetDirectAudioMute(track); }
    void SetAudioPlayback(AVFoundationAudioPlayback* playback) override { m_AudioPlayback = playback; }

    void SetErrorCallback(ErrorCallback callback, void* target) override { m_ErrorCallback = callback, m_ErrorCallbackTarget = target; }
    void SetReadyCallback(TargetCallback callback, void* target) override { m_ReadyCallback = callback, m_ReadyCallbackTarget = target; }
    void SetReachedEndCallback(TargetCallback callback, void* target) override { m_ReachedEndCallback = callback, m_ReachedEndCallbackTarget = target; }

    void* CopyPixelBufferForItemTime(VideoMediaTime time) override;
    void UpdateQueueFlush() override;
    void StopOutput() override;

    // The clip's bytes for the kit; another scheme is not ours.
    bool shouldWaitForLoadingOfRequestedResource(AVAssetResourceLoadingRequest& request) override;

    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    uint64_t GetReadChunkSize() const { return m_ReadChunkSize; }
    AVPlayer* GetPlayer() const { return m_Player.get(); }
    AVPlayerItem* GetPlayerItem() const { return m_PlayerItem.get(); }
    const std::shared_ptr<AVPlayerItemVideoOutput>& GetVideoOutput() const { return m_VideoOutput; }
    const AVFoundationAudioTracks& GetAudioTracks() const { return m_AudioTracks; }

private:
    enum PlayState
    {
        kPlayRequested = 0,
        kPlaying = 1,
        kPaused = 2
    };

    bool Open(const std::string& url);
    void Prepare(const std::shared_ptr<AVURLAsset>& asset, const std::vector<std::string>& keys);
    void OnItemStatus(AVPlayerItemStatus status);
    void OnCurrentItem(bool hasItem);
    void ConfigureOutput();
    bool ConfigureAudioOutput();
    void SetEffectivePlayerRate(float rate);
    // The composition's whole range to the asset's duration divided by divisor.
    void ScaleComposition(int32_t divisor);
    void PlayerReachedEnd();
    void PlayerItemFailedToPlayToEndTime(const std::string& error);
    void HandleStallNotification();
    void HandleAudioHardwareRouteChanged(int32_t reason);
    void ReportDifficultStreaming();
    void ReportError(const std::string& message);
    void UpdateQueueAdd(std::function<void()> block);

    std::shared_ptr<AVURLAsset> m_Asset;
    std::shared_ptr<AVPlayerItem> m_PlayerItem;
    std::unique_ptr<AVPlayer> m_Player;
    std::shared_ptr<AVPlayerItemVideoOutput> m_VideoOutput;
    // A clip inside a file: the kit reads it through the resource loader.
    std::unique_ptr<VideoDataProvider> m_DataProvider;
    SimpleLock m_DataProviderLock;
    AVFoundationAudioTracks m_AudioTracks;
    std::vector<MTAudioProcessingTapShared> m_AudioTaps;
    AVFoundationAudioPlayback* m_AudioPlayback = nullptr;
    int32_t m_RouteObserver = 0;
    std::vector<int32_t> m_ItemObservers; // the item's three notifications
    double m_LastProducedPixelBufferTime = -1e300;   // kit seconds; the distant past
    bool m_HaveReportedConnectivityError = false;
    bool m_Composition = false;
    int32_t m_CompositionRateMultiplier = 0;
    VideoMediaTime m_PendingSeekTime;
    bool m_ChangingCompositionRateMultiplier = false;
    MediaLoaderKeyLoading m_KeyLoading;
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    bool m_AssetTracksReady = false;
    uint64_t m_ReadChunkSize = 0;
    PlayState m_PlayState = kPaused;
    CGSize m_TrackSize;
    int32_t m_TimeScale = 1000000000;
    double m_Duration = 0.0;
    float m_PlaybackRate = 1.0f;
    double m_FrameRate = 0.0;
    bool m_HasSplitAlpha = false;
    bool m_SourceHasAlpha = false;
    int32_t m_Status = kStatusFine;
    bool m_Looping = false;
    bool m_Terminated = false;
    ErrorCallback m_ErrorCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    TargetCallback m_ReadyCallback = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    TargetCallback m_ReachedEndCallback = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    TargetCallback m_SeekCompletedCallback = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    std::vector<std::function<void()>> m_UpdateQueue;
    // The kit's handlers hold it weakly: a loader gone by then is not touched.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};
