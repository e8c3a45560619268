// The host's own movie player over the media kit: it opens a movie from a URL, tells its delegate
// when the movie is ready, has ended or has failed, and shows it through the kit's player (the
// full-screen movie and the video plug-in) or frame by frame into a native texture read through an
// asset reader. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "platform/linux/avfoundation/AVFoundation.h"
#include "platform/linux/player/FullScreenVideoHost.h"

// The texture cache state of the frame-by-frame output.
struct CMVideoSampling
{
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    CVPixelBufferRef cvImageBuffer = nullptr;
};
void CMVideoSampling_Init(CMVideoSampling* sampling);
void CMVideoSampling_Release(CMVideoSampling* sampling);
// The pixel buffer as the current cache texture: its native handle, 0 when none could be made.
uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, CVPixelBufferRef pixelBuffer, size_t* width, size_t* height);
// The image buffer of a media sample buffer, sampled as above.
uintptr_t CMVideoSampling_SampleMediaBuffer(CMVideoSampling* sampling, const CMSampleBufferRef& sampleBuffer, size_t* width, size_t* height);
uintptr_t CMVideoSampling_CurrentTexture(CMVideoSampling* sampling);

// A view whose layer shows a player (nothing is drawn here); it lets go of the player first when
// it goes.
struct VideoPlayerView
{
    ~VideoPlayerView() { player = nullptr; }
    AVPlayer* player = nullptr;
};

class HostVideoPlayer final : public FullScreenVideoHostPlayer
{
public:
    HostVideoPlayer() = default;
    ~HostVideoPlayer() override;

    // Only file URLs can be read frame by frame.
    static bool CanPlayToTexture(const std::string& url) { return url.rfind("file://", 0) == 0; }

    bool loadVideo(const std::string& url) override;
    bool readyToPlay() const { return m_PlayerReady; }
    float durationSeconds() const;
    CMTime duration() const { return m_Duration; }
    // The kit's player; a file's pictures are read along, for the host to draw its view.
    void playVideoPlayer() override;
    bool playToTexture() { return play(true); }
    // Plays, giving the view the player first.
    bool playToView(VideoPlayerView& view);
    // Every audio track at that volume through the item's audio mix; false before ready.
    bool setAudioVolume(float volume);
    bool isPlaying() override;
    void pause();
    void resume() override;
    void rewind() { seekToTimestamp(kCMTimeZero); }
    void seekTo(float seconds) { seekToTimestamp(CMTimeMakeWithSeconds(seconds, 1)); }
    void seekToTimestamp(CMTime time);
    // The texture of the frame for the player's current time, 0 when none.
    uintptr_t curFrameTexture();
    CVPixelBufferRef currentFrame() override;
    void unloadPlayer() override;
    float videoWidth() override { return float(m_VideoWidth); }
    float videoHeight() override { return float(m_VideoHeight); }
    double currentTime() override;
    AVPlayer* player() const { return m_Player.get(); }
    const CMVideoSampling& videoSampling() const { return m_VideoSampling; }
    const AVAssetReader* reader() const { return m_Reader.get(); }

    // Once a turn of the host's run loop: the media kit's queued work runs.
    static void TickAll();
    // The audio route changed: a texture query restarts a stopped player once.
    static void AudioRouteChanged();

private:
    void prepareAsset(const std::shared_ptr<AVURLAsset>& asset, const std::vector<std::string>& keys);
    void onItemStatus(AVPlayerItemStatus status);
    void onCurrentItem(bool hasItem);
    void becomeReadyIfBoth();
    bool play(bool toTexture);
    bool prepareReader(bool textureCache);
    // A new reader of the asset's pictures; false when it cannot read them (told when reportErrors).
    bool openReader(bool reportErrors);
    // Reads on to the picture for the player's current time; true when it is a new one.
    bool advanceToPlayerTime();
    void reportError(const std::string& text, const char* category);
    // The description, then the failure reason on a line of its own when there is one.
    void reportError(const AVError& error, const char* category);
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    std::shared_ptr<AVURLAsset> m_Asset;
    std::shared_ptr<AVPlayerItem> m_PlayerItem;
    std::unique_ptr<AVPlayer> m_Player;
    std::unique_ptr<AVAssetReader> m_Reader;
    CMSampleBufferRef m_SampleBuffer;
    CMVideoSampling m_VideoSampling;
    CMTime m_Duration = kCMTimeZero;
    CMTime m_CurTime = kCMTimeZero;
    CMTime m_CurFrameTimestamp = kCMTimeZero;
    CMTime m_LastFrameTimestamp = kCMTimeZero;
    double m_VideoWidth = 0, m_VideoHeight = 0;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    int32_t m_RouteObserver = 0;
    int32_t m_EndObserver = 0;
    // The kit's completion handlers hold it weakly: a player gone by then is not touched.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};
