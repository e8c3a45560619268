#include "platform/linux/player/HostVideoPlayer.h"

#include <cstdio>
#include "platform/ios/display/TextureCache.h"
#include "platform/linux/host/RunLoop.h"

namespace
{
bool s_AudioRouteChanged = false;

std::string FourCharacters(OSType format)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((format >> shift) & 0xFF);
    return text;
}
}

void CMVideoSampling_Init(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling();
    sampling->cvTextureCache = CreateCVTextureCache();
}

void CMVideoSampling_Release(CMVideoSampling* sampling)
{
    if (sampling->cvImageBuffer != nullptr)
        CVPixelBufferRelease(sampling->cvImageBuffer);
    if (sampling->cvTextureCacheTexture != nullptr)
        CFRelease(sampling->cvTextureCacheTexture);
    if (sampling->cvTextureCache != nullptr)
        CFRelease(sampling->cvTextureCache);
    *sampling = CMVideoSampling();
}

uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, CVPixelBufferRef pixelBuffer, size_t* width, size_t* height)
{
    if (sampling->cvImageBuffer != nullptr)
        CVPixelBufferRelease(sampling->cvImageBuffer);
    sampling->cvImageBuffer = CVPixelBufferRetain(pixelBuffer);
    *width = CVPixelBufferGetWidth(pixelBuffer);
    *height = CVPixelBufferGetHeight(pixelBuffer);
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        CFRelease(sampling->cvTextureCacheTexture);
        FlushCVTextureCache(sampling->cvTextureCache);
        sampling->cvTextureCacheTexture = nullptr;
    }
    const OSType format = CVPixelBufferGetPixelFormatType(pixelBuffer);
    // Without a cache (no GL context here) the frame stays a pixel buffer.
    if (sampling->cvTextureCache == nullptr && (format == kCVPixelFormatType_32BGRA || format == kCVPixelFormatType_OneComponent16Half))
        return 0;
    if (format == kCVPixelFormatType_32BGRA)
        sampling->cvTextureCacheTexture = CreateTextureFromCVTextureCache(sampling->cvTextureCache, pixelBuffer, uint32_t(*width), uint32_t(*height));
    else if (format == kCVPixelFormatType_OneComponent16Half)
        sampling->cvTextureCacheTexture =
            CreateHalfFloatTextureFromCVTextureCache(sampling->cvTextureCache, pixelBuffer, uint32_t(*width), uint32_t(*height));
    else
        std::printf("CMVideoSampling_SampleBuffer: unexpected pixel format '%s'\n", FourCharacters(format).c_str());
    // The cache's GL textures already sample linearly and clamp (the display's cache sets them).
    return CMVideoSampling_CurrentTexture(sampling);
}

uintptr_t CMVideoSampling_SampleMediaBuffer(CMVideoSampling* sampling, const CMSampleBufferRef& sampleBuffer, size_t* width, size_t* height)
{
    return CMVideoSampling_SampleBuffer(sampling, CMSampleBufferGetImageBuffer(sampleBuffer), width, height);
}

uintptr_t CMVideoSampling_CurrentTexture(CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture != nullptr ? GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture) : 0;
}

HostVideoPlayer::~HostVideoPlayer()
{
    unloadPlayer();
    GetMainRunLoop().CancelMainQueueBlocks(this);
}

bool HostVideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<AVURLAsset> asset = AVURLAsset::URLAssetWithURL(url);
    if (asset == nullptr)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    // The completion comes from the kit; the preparation runs on the main queue.
    std::weak_ptr<int> alive = m_Life;
    asset->loadValuesAsynchronouslyForKeys(keys, [this, alive, asset, keys] {
        if (alive.lock() != nullptr)
            GetMainRunLoop().PostToMainQueue(this, [this, asset, keys] { prepareAsset(asset, keys); });
    });
    return true;
}

void HostVideoPlayer::prepareAsset(const std::shared_ptr<AVURLAsset>& asset, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
    {
        std::string error;
        if (asset->statusOfValueForKey(key, &error) == AVKeyValueStatusFailed)
            return reportError(error, "prepareAsset");
    }
    if (!asset->isPlayable())
        return reportError("Item cannot be played", "prepareAsset");
    m_Asset = asset;
    // The new item is ready once both of its notifications came, in either order.
    m_AssetReady = m_PlayerReady = m_ItemReady = false;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    if (m_PlayerItem != nullptr)
    {
        m_PlayerItem->removeStatusObserver();
        center.removeObserver(m_EndObserver);
    }
    m_PlayerItem = std::make_shared<AVPlayerItem>(asset);
    m_PlayerItem->observeStatus([this](AVPlayerItemStatus status) { onItemStatus(status); }, true);
    // The end is told on the main queue: the delegate may unload this player.
    m_EndObserver = center.addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, m_PlayerItem.get(), [this](const NSNotification&) {
        GetMainRunLoop().PostToMainQueue(this, [this] {
            if (std::function<void()> finished = onPlayerDidFinishPlayingVideo)
                finished();
        });
    });
    if (m_Player == nullptr)
    {
        m_Player = std::make_unique<AVPlayer>(m_PlayerItem);
        m_Player->observeCurrentItem([this](bool hasItem) { onCurrentItem(hasItem); }, true);
        m_Player->setAllowsExternalPlayback(false);
        AVAudioSession::sharedInstance().setActive(true);
        m_RouteObserver = center.addObserverForName(AVAudioSessionRouteChangeNotification, nullptr, [](const NSNotification&) { AudioRouteChanged(); });
    }
    else if (m_Player->currentItem() == m_PlayerItem)
        m_Player->seekToTime(kCMTimeZero);
    else
        m_Player->replaceCurrentItemWithPlayerItem(m_PlayerItem);
}

void HostVideoPlayer::onCurrentItem(bool hasItem)
{
    if (!hasItem)
        return;
    m_ItemReady = true;
    becomeReadyIfBoth();
}

void HostVideoPlayer::onItemStatus(AVPlayerItemStatus status)
{
    if (status == AVPlayerItemStatusReadyToPlay)
    {
        const std::vector<const AVAssetTrack*> tracks = m_Asset->tracksWithMediaType(AVMediaTypeVideo);
        if (!tracks.empty())
            m_VideoWidth = tracks[0]->naturalSize.width, m_VideoHeight = tracks[0]->naturalSize.height;
        m_Duration = m_PlayerItem != nullptr ? m_PlayerItem->duration() : kCMTimeZero;
        m_AssetReady = true;
        becomeReadyIfBoth();
    }
    else if (status == AVPlayerItemStatusFailed && m_PlayerItem != nullptr)
        reportError(m_PlayerItem->errorDescription(), "prepareAsset");
}

void HostVideoPlayer::becomeReadyIfBoth()
{
    // Either notification may come first; the second makes the player ready, once.
    if (m_PlayerReady || !m_ItemReady || !m_AssetReady)
        return;
    m_PlayerReady = true;
    if (std::function<void()> ready = onPlayerReady)
        ready();
}

float HostVideoPlayer::durationSeconds() const
{
    return (m_Duration.flags & kCMTimeFlags_Valid) != 0 ? float(CMTimeGetSeconds(m_Duration)) : 0.0f;
}

void HostVideoPlayer::playVideoPlayer()
{
    // A stream's pictures, or a file's the reader cannot take, are not read: its view shows none
    // and the video still plays.
    if (m_PlayerReady && m_Asset->isFileURL() && openReader(false))
        cleanupCVTextureCache();
    play(false);
}

bool HostVideoPlayer::play(bool toTexture)
{
    if (!m_PlayerReady || (toTexture && !prepareReader(true)))
        return false;
    m_CurFrameTimestamp = m_LastFrameTimestamp = kCMTimeZero;
    m_Player->play();
    return true;
}

bool HostVideoPlayer::playToView(VideoPlayerView& view)
{
    if (!m_PlayerReady)
        return false;
    view.player = m_Player.get();
    return play(false);
}

bool HostVideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    auto mix = std::make_shared<AVMutableAudioMix>();
    for (const AVAssetTrack* track : m_Asset->tracksWithMediaType(AVMediaTypeAudio))
    {
        std::shared_ptr<AVMutableAudioMixInputParameters> parameters = AVMutableAudioMixInputParameters::audioMixInputParametersWithTrack(track);
        parameters->setVolume(volume, kCMTimeZero);
        mix->inputParameters.push_back(parameters);
    }
    m_PlayerItem->setAudioMix(mix);
    return true;
}

bool HostVideoPlayer::isPlaying()
{
    return m_PlayerReady && m_Player->rate() != 0.0f;
}

void HostVideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->rate() != 0.0f)
        m_Player->pause();
}

void HostVideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->rate() == 0.0f)
        m_Player->play();
}

void HostVideoPlayer::seekToTimestamp(CMTime time)
{
    if (m_Player != nullptr)
        m_Player->seekToTime(time);
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

double HostVideoPlayer::currentTime()
{
    return m_Player != nullptr ? CMTimeGetSeconds(m_Player->currentTime()) : 0.0;
}

bool HostVideoPlayer::prepareReader(bool textureCache)
{
    if (!m_PlayerReady)
        return false;
    if (!openReader(true))
        return false;
    cleanupCVTextureCache();
    if (textureCache)
        CMVideoSampling_Init(&m_VideoSampling);
    return true;
}

bool HostVideoPlayer::openReader(bool reportErrors)
{
    cleanupAssetReader();
    auto report = [this, reportErrors](const auto& error) {
        if (reportErrors)
            reportError(error, "prepareReader");
    };
    if (!m_Asset->isFileURL())
    {
        report(std::string("non-file url. no video to texture."));
        return false;
    }
    std::string error;
    m_Reader = AVAssetReader::assetReaderWithAsset(m_Asset, &error);
    // A reader that could not be made is told and then has no output to add, as on the device.
    if (m_Reader == nullptr)
        report(error);
    else
        m_Reader->setTimeRange(kCMTimeZero, m_Duration);
    if (m_Reader == nullptr || !m_Reader->canAddOutput(kCVPixelFormatType_32BGRA))
        report(std::string("canAddOutput returned false"));
    else if (m_Reader->addOutput(kCVPixelFormatType_32BGRA); !m_Reader->startReading())
        report(m_Reader->error());
    else
        return true;
    m_Reader.reset();
    return false;
}

uintptr_t HostVideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    // Once the audio route changed, a stopped player restarts at every texture query.
    if (s_AudioRouteChanged && m_Player != nullptr && m_Player->rate() == 0.0f)
        m_Player->setRate(1.0f);
    if (!advanceToPlayerTime())
        return CMVideoSampling_CurrentTexture(&m_VideoSampling);
    size_t width = 0, height = 0;
    const uintptr_t texture = CMVideoSampling_SampleMediaBuffer(&m_VideoSampling, m_SampleBuffer, &width, &height);
    m_VideoWidth = double(width), m_VideoHeight = double(height);
    return texture;
}

CVPixelBufferRef HostVideoPlayer::currentFrame()
{
    if (m_Reader == nullptr)
        return nullptr;
    advanceToPlayerTime();
    return CMSampleBufferGetImageBuffer(m_SampleBuffer);
}

bool HostVideoPlayer::advanceToPlayerTime()
{
    const CMTime now = m_Player != nullptr ? m_Player->currentTime() : kCMTimeZero;
    if (CMTimeCompare(now, m_CurTime) == 0 || m_Reader->status() != AVAssetReaderStatusReading)
        return false;
    m_CurTime = now;
    while (m_Reader->status() == AVAssetReaderStatusReading && CMTimeCompare(m_CurFrameTimestamp, m_CurTime) <= 0)
    {
        m_SampleBuffer.reset();
        m_SampleBuffer = m_Reader->copyNextSampleBuffer();
        if (m_SampleBuffer == nullptr)
        {
            cleanupCVTextureCache();
            return false;
        }
        m_CurFrameTimestamp = CMSampleBufferGetPresentationTimeStamp(m_SampleBuffer);
    }
    if (CMTimeCompare(m_LastFrameTimestamp, m_CurFrameTimestamp) >= 0)
        return false;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    return true;
}

void HostVideoPlayer::reportError(const std::string& text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text.c_str());
    if (std::function<void(const std::string&)> failed = onPlayerError)
        failed(text);
}

void HostVideoPlayer::reportError(const AVError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    if (!error.localizedFailureReason.empty())
        std::printf("%s\n", error.localizedFailureReason.c_str());
    if (std::function<void(const std::string&)> failed = onPlayerError)
        failed(error.localizedDescription);
}

void HostVideoPlayer::cleanupCVTextureCache()
{
    m_SampleBuffer.reset();
    CMVideoSampling_Release(&m_VideoSampling);
}

void HostVideoPlayer::cleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->cancelReading();
    m_Reader.reset();
}

void HostVideoPlayer::cleanupPlayer()
{
    if (m_Player != nullptr)
    {
        if (m_Player->currentItem() != nullptr)
            m_Player->currentItem()->removeStatusObserver();
        m_Player->removeCurrentItemObserver();
        m_Player->pause();
        m_Player.reset();
        NSNotificationCenter::defaultCenter().removeObserver(m_RouteObserver);
        m_RouteObserver = 0;
    }
    if (m_PlayerItem != nullptr)
    {
        NSNotificationCenter::defaultCenter().removeObserver(m_EndObserver);
        m_EndObserver = 0;
        m_PlayerItem->removeStatusObserver();
        m_PlayerItem.reset();
    }
}

void HostVideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    GetMainRunLoop().CancelMainQueueBlocks(this);
    m_Asset.reset();
    m_VideoWidth = m_VideoHeight = 0;
    m_CurTime = m_Duration = m_LastFrameTimestamp = m_CurFrameTimestamp = kCMTimeZero;
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}

void HostVideoPlayer::TickAll()
{
    AVFoundationPump();
}

void HostVideoPlayer::AudioRouteChanged()
{
    s_AudioRouteChanged = true;
}
