#include "platform/linux/player/HostMediaLoader.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#if REDER_HAS_GLES
#include "engine/gfx/gles/GfxDeviceGLES.h"
#endif
#include "engine/core/text/StringFormat.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/avf/MediaLoaderRates.h"
#include "engine/video/avf/VideoReadBufferPool.h"
#include "engine/video/avf/VideoResourceLoader.h"
#include "engine/video/avf/VideoTextureCache.h"
#include "platform/ios/display/TextureCache.h"

namespace
{
CMTime ToKit(VideoMediaTime time)
{
    return CMTime{time.value, time.timescale, time.flags, time.epoch};
}

VideoMediaTime FromKit(CMTime time)
{
    return VideoMediaTime{time.value, time.timescale, time.flags, time.epoch};
}

// A URL of the scheme for the path: every byte of its UTF-8 text that a URL path cannot carry as
// it is ('#', '?', '%', spaces, bytes past ASCII) is percent-escaped.
std::string PathURL(const char* scheme, const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = std::string(scheme) + "://";
    for (unsigned char c : path)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~/:@!$&'()*+,;=", c) != nullptr;
        if (plain && c != '\0')
            url += char(c);
        else
            url += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return url;
}

std::string FileURL(const std::string& path)
{
    return PathURL("file", path);
}

// 32-bit ARGB and BGRA pictures carry alpha; ProRes 4444 only when coded 32 bits deep.
bool HasAlphaPixelFormat(const AVAssetTrack& track)
{
    constexpr OSType k32ARGB = 32, kProRes4444 = 0x61703468;   // 'ap4h'
    if (track.formatDescriptions.empty())
        return false;
    const CMFormatDescriptionRef format = &track.formatDescriptions[0];
    switch (CMFormatDescriptionGetMediaSubType(format))
    {
    case k32ARGB:
    case kCVPixelFormatType_32BGRA:
        return true;
    case kProRes4444:
    {
        const CFNumberRef depth = CMFormatDescriptionGetExtension(format, kCMFormatDescriptionExtension_Depth);
        return depth != nullptr && depth->value == 32;
    }
    default:
        return false;
    }
}

// A loading request of the kit as the clip server sees it.
class KitLoadingRequest final : public VideoLoadingRequest
{
public:
    explicit KitLoadingRequest(AVAssetResourceLoadingRequest& request) : m_Request(request), m_Scheme(request.scheme()) {}
    const char* GetScheme() const override { return m_Scheme.c_str(); }
    bool HasContentInformationRequest() const override { return m_Request.contentInformationRequest() != nullptr; }
    void SetContentInformation(const char* contentType, uint64_t contentLength, bool byteRangeAccessSupported) override
    {
        AVAssetResourceLoadingContentInformationRequest* information = m_Request.contentInformationRequest();
        information->contentType = contentType;
        information->contentLength = int64_t(contentLength);
        information->byteRangeAccessSupported = byteRangeAccessSupported;
    }
    bool HasDataRequest() const override { return m_Request.dataRequest() != nullptr; }
    int64_t GetRequestedOffset() const override { return m_Request.dataRequest()->requestedOffset; }
    int64_t GetRequestedLength() const override { return m_Request.dataRequest()->requestedLength; }
    void RespondWithData(const VideoReadData& data) override
    {
        // The kit keeps the bytes without a copy; they go back to the pool when it lets them go.
        auto bytes = std::make_shared<NSData>();
        bytes->bytes = data.bytes;
        bytes->length = size_t(data.length);
        bytes->deallocator = [data] { ReleaseVideoReadData(data); };
        m_Request.respondWithData(std::move(bytes));
    }
    bool IsCancelled() const override { return m_Request.isCancelled(); }
    void FinishLoading() override { m_Request.finishLoading(); }

private:
    AVAssetResourceLoadingRequest& m_Request;
    std::string m_Scheme;
};

// The item's audio as the tracks set it up: track switches, taps and volumes in its audio mix.
class KitAudioItem final : public AVFoundationAudioItem
{
public:
    KitAudioItem(AVPlayerItem& item, std::vector<MTAudioProcessingTapShared>& taps) : m_Item(item), m_Taps(taps) {}
    void SetTrackEnabled(uint16_t track, bool enabled) override
    {
        const AVAssetTrack* asset = AudioTrack(track);
        for (AVPlayerItemTrack& itemTrack : m_Item.tracks())
            if (asset != nullptr && itemTrack.assetTrack == asset && itemTrack.assetTrack->mediaType == AVMediaTypeAudio)
            {
                itemTrack.enabled = enabled;
                break;
            }
    }
    void SetAudioMix(const std::vector<AudioMixInput>& inputs) override;

private:
    const AVAssetTrack* AudioTrack(uint16_t track) const
    {
        const std::vector<const AVAssetTrack*> audio = m_Item.asset()->tracksWithMediaType(AVMediaTypeAudio);
        return track < audio.size() ? audio[track] : nullptr;
    }

    AVPlayerItem& m_Item;
    std::vector<MTAudioProcessingTapShared>& m_Taps;
};

// The tap callbacks: the storage is the tracks' own, handed in as the client information.
void TapInit(MTAudioProcessingTapRef, void* clientInfo, void** storageOut)
{
    *storageOut = clientInfo;
}

void TapPrepare(MTAudioProcessingTapRef tap, int64_t maxFrames, const AudioStreamBasicDescription* format)
{
    PrepareAudioTap(*static_cast<AudioTapStorage*>(MTAudioProcessingTapGetStorage(tap)), uint32_t(maxFrames), uint16_t(format->mChannelsPerFrame));
}

void TapProcess(MTAudioProcessingTapRef tap, int64_t frames, MTAudioProcessingTapFlags, AudioBufferList* buffers, int64_t* framesOut,
                MTAudioProcessingTapFlags* flagsOut)
{
    // The platform's output gets nothing of this track: the tap takes it.
    *framesOut = 0;
    *flagsOut = 0;
    CMTimeRange range;
    int64_t got = 0;
    MTAudioProcessingTapFlags flags = 0;
    if (MTAudioProcessingTapGetSourceAudio(tap, frames, buffers, &flags, &range, &got) != noErr || buffers->mNumberBuffers == 0)
        return;
    float* channels[AudioBufferList::kMaxBuffers] = {};
    for (uint32_t c = 0; c < buffers->mNumberBuffers; ++c)
        channels[c] = buffers->mBuffers[c].mData;
    const bool valid = (range.start.flags & kCMTimeFlags_Valid) != 0 && (range.duration.flags & kCMTimeFlags_Valid) != 0 &&
                       range.duration.epoch == 0 && range.duration.value >= 0;
    ProcessAudioTap(*static_cast<AudioTapStorage*>(MTAudioProcessingTapGetStorage(tap)), channels, buffers->mNumberBuffers, uint32_t(got), valid,
                    CMTimeGetSeconds(range.duration));
    for (uint32_t c = 0; c < buffers->mNumberBuffers; ++c)
        buffers->mBuffers[c].mDataByteSize = 0;
}

void KitAudioItem::SetAudioMix(const std::vector<AudioMixInput>& inputs)
{
    auto mix = std::make_shared<AVMutableAudioMix>();
    // A volume change of one track keeps the other tracks' taps in the mix.
    if (const std::shared_ptr<AVMutableAudioMix>& old = m_Item.audioMix())
        for (const std::shared_ptr<AVMutableAudioMixInputParameters>& kept : old->inputParameters)
            if (kept->audioTapProcessor != nullptr &&
                std::none_of(inputs.begin(), inputs.end(), [&](const AudioMixInput& input) { return AudioTrack(input.track) == kept->track; }))
                mix->inputParameters.push_back(kept);
    for (const AudioMixInput& input : inputs)
    {
        std::shared_ptr<AVMutableAudioMixInputParameters> parameters = AVMutableAudioMixInputParameters::audioMixInputParametersWithTrack(AudioTrack(input.track));
        if (input.tap != nullptr)
        {
            MTAudioProcessingTapCallbacks callbacks;
            callbacks.clientInfo = input.tap;
            callbacks.init = &TapInit;
            callbacks.prepare = &TapPrepare;
            callbacks.process = &TapProcess;
            MTAudioProcessingTapShared tap;
            if (MTAudioProcessingTapCreate(nullptr, &callbacks, kMTAudioProcessingTapCreationFlag_PostEffects, &tap) != noErr)
                continue;
            parameters->setAudioTapProcessor(tap);
            if (input.track >= m_Taps.size())
                m_Taps.resize(size_t(input.track) + 1);
            m_Taps[input.track] = tap;
        }
        else
            parameters->setVolume(input.volume, kCMTimeZero);
        mix->inputParameters.push_back(parameters);
    }
    m_Item.setAudioMix(mix);
}
}

const VideoTextureCachePlatform& HostVideoTextureCachePlatform()
{
    static const VideoTextureCachePlatform s_Platform = {
        [](bool metal) -> void* {
            // The Metal cache is made on the device's own MTLDevice.
            GfxDevice* device = GetGfxDevice();
            if (!metal || device == nullptr)
                return CreateCVTextureCache();
            CVMetalTextureCacheRef cache = nullptr;
            CVMetalTextureCacheCreate(nullptr, nullptr, device->GetNativeGfxDevice(), nullptr, &cache);
            return cache;
        },
        [](void* cache) { CFRelease(cache); },
        [](void* cache) { FlushCVTextureCache(cache); },
        [](void* cache, void* buffer, uint32_t width, uint32_t height, uintptr_t& native, void*& wrapper) {
            wrapper = CreateTextureFromCVTextureCache(cache, buffer, width, height);
            native = wrapper != nullptr ? GetTextureFromCVTextureCache(wrapper) : 0;
            return wrapper != nullptr;
        },
        [](void* wrapper) { CFRelease(wrapper); },
        [](void* buffer) { CVBufferRelease(static_cast<CVImageBufferRef>(buffer)); },
        [](void* buffer, uint32_t& width, uint32_t& height) {
            width = uint32_t(CVPixelBufferGetWidth(static_cast<CVPixelBufferRef>(buffer)));
            height = uint32_t(CVPixelBufferGetHeight(static_cast<CVPixelBufferRef>(buffer)));
        },
        &AddCompletedHandlerMetal,
#if REDER_HAS_GLES
        &InsertGPUFenceSyncGLES,
        &IsGPUFenceSyncPassedGLES,
        &DeleteGPUFenceSyncGLES,
#else
        nullptr,
        nullptr,
        nullptr,
#endif
    };
    return s_Platform;
}

HostMediaLoader::HostMediaLoader(bool hasSplitAlpha) : m_HasSplitAlpha(hasSplitAlpha)
{
    m_RouteObserver = NSNotificationCenter::defaultCenter().addObserverForName(AVAudioSessionRouteChangeNotification, nullptr, [this](const NSNotification& notification) {
        auto reason = notification.userInfo.find(AVAudioSessionRouteChangeReasonKey);
        HandleAudioHardwareRouteChanged(reason != notification.userInfo.end() ? std::atoi(reason->second.c_str()) : 0);
    });
}

HostMediaLoader::~HostMediaLoader()
{
    NSNotificationCenter::defaultCenter().removeObserver(m_RouteObserver);
    Close();
}

bool HostMediaLoader::OpenWithFile(const char* path, uint64_t offset, uint64_t size)
{
    if (m_DataProvider == nullptr && path != nullptr && *path != '\0')
    {
        m_DataProvider = std::make_unique<VideoDataFileProvider>();
        if (m_DataProvider->OpenSource(path, offset, size) && Open(PathURL(kVideoClipURLScheme, path)))
            return true;
    }
    Close();
    m_Status = kStatusFailed;
    return false;
}

bool HostMediaLoader::shouldWaitForLoadingOfRequestedResource(AVAssetResourceLoadingRequest& request)
{
    if (m_DataProvider == nullptr)
        return false;
    KitLoadingRequest served(request);
    return ServeVideoLoadingRequest(served, *m_DataProvider, m_DataProviderLock, m_ReadChunkSize, GetVideoReadBufferPool());
}

bool HostMediaLoader::OpenWithURL(const char* url)
{
    if (url == nullptr || *url == '\0')
        return false;
    const std::string fixed = NormalizeLoaderURL(url);
    // Not http or https: a file, with the slashes it is opened with.
    // Not http or https: a file, from the text as the caller gave it.
    const std::string opened = IsHttpURL(fixed.c_str()) ? fixed : FileURL(NormalizeVideoPath(url).c_str());
    if (Open(opened))
        return true;
    Close();
    m_Status = kStatusFailed;
    return false;
}

bool HostMediaLoader::Open(const std::string& url)
{
    if (m_Asset != nullptr)
        return false;
    m_Asset = AVURLAsset::URLAssetWithURL(url, {{AVURLAssetPreferPreciseDurationAndTimingKey, true}});
    if (m_Asset == nullptr)
        return false;
    if (m_DataProvider != nullptr)
        m_Asset->resourceLoader()->setDelegate(this);
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_ReadChunkSize = 0;
    m_TrackSize = CGSize();
    m_Duration = m_FrameRate = 0.0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    const std::vector<std::string> keys =
        IsHttpURL(url.c_str()) ? std::vector<std::string>{"tracks", "playable"} : std::vector<std::string>{"tracks", "playable", "duration"};
    std::weak_ptr<int> alive = m_Life;
    std::shared_ptr<AVURLAsset> asset = m_Asset;
    m_Asset->loadValuesAsynchronouslyForKeys(keys, [this, alive, asset, keys] {
        if (alive.lock() != nullptr)
            UpdateQueueAdd([this, asset, keys] { Prepare(asset, keys); });
    });
    return true;
}

void HostMediaLoader::Prepare(const std::shared_ptr<AVURLAsset>& asset, const std::vector<std::string>& keys)
{
    std::vector<const char*> names;
    bool loaded[3] = {};
    for (size_t i = 0; i < keys.size() && i < 3; ++i)
    {
        names.push_back(keys[i].c_str());
        loaded[i] = asset->statusOfValueForKey(keys[i], nullptr) == AVKeyValueStatusLoaded;
    }
    const MediaLoaderKeyLoading::Outcome outcome = m_KeyLoading.Check(names.data(), loaded, int(names.size()));
    if (outcome == MediaLoaderKeyLoading::kReopen)
    {
        const std::string url = asset->URL();
        m_Asset.reset();
        if (Open(url))
            return;
    }
    if (outcome != MediaLoaderKeyLoading::kLoaded)
    {
        m_Status = kStatusFailed;
        ReportError("Player failed to load \"" + asset->URL() + "\"");
        return;
    }
    if (!asset->isPlayable())
        WarningString("Video unsupported by hardware: may not play smoothly or play at all.");
    m_PlayerItem = std::make_shared<AVPlayerItem>(asset);
    m_Composition = asset->isPlayable();
    if (m_Composition)
    {
        ScaleComposition(2);
        m_PlayerItem->setAudioTimePitchAlgorithm(AVAudioTimePitchAlgorithmTimeDomain);
    }
    else
        m_CompositionRateMultiplier = 1;
    m_PlayerItem->observeStatus([this](AVPlayerItemStatus status) { OnItemStatus(status); }, true);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    m_ItemObservers = {
        center.addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, m_PlayerItem.get(), [this](const NSNotification&) { PlayerReachedEnd(); }),
        center.addObserverForName(AVPlayerItemFailedToPlayToEndTimeNotification, m_PlayerItem.get(),
                                  [this](const NSNotification& notification) {
                                      auto error = notification.userInfo.find(AVPlayerItemFailedToPlayToEndTimeErrorKey);
                                      PlayerItemFailedToPlayToEndTime(error != notification.userInfo.end() ? error->second : std::string());
                                  }),
        center.addObserverForName(AVPlayerItemPlaybackStalledNotification, m_PlayerItem.get(), [this](const NSNotification&) { HandleStallNotification(); })};
    m_Player = std::make_unique<AVPlayer>(m_PlayerItem);
    m_Player->observeCurrentItem([this](bool hasItem) { OnCurrentItem(hasItem); }, true);
}

void HostMediaLoader::OnItemStatus(AVPlayerItemStatus status)
{
    const bool bothBefore = m_PlayerItemReady && m_AssetTracksReady;
    if (status == AVPlayerItemStatusFailed)
        ReportError("Error decoding " + m_Asset->URL() + "\n" + m_PlayerItem->errorDescription());
    else if (status == AVPlayerItemStatusReadyToPlay && !m_AssetTracksReady)
    {
        const std::vector<const AVAssetTrack*> video = m_Asset->tracksWithMediaType(AVMediaTypeVideo);
        if (video.empty())
        {
            ReportError("No video tracks found in " + m_Asset->URL());
            return;
        }
        const AVAssetTrack& track = *video[0];
        m_TrackSize = track.formatDescriptions.empty()
                          ? track.naturalSize
                          : CMVideoFormatDescriptionGetPresentationDimensions(&track.formatDescriptions[0], false, false);
        m_TimeScale = track.naturalTimeScale;
        m_Duration = CMTimeGetSeconds(track.timeRange.duration);
        m_FrameRate = track.nominalFrameRate;
        m_SourceHasAlpha = HasAlphaPixelFormat(track);
        m_ReadChunkSize = ComputeReadChunkSize(track.estimatedDataRate, m_FrameRate);
        m_AssetTracksReady = true;
        m_CompositionRateMultiplier = 1;
        if (m_Composition)
            ScaleComposition(1);
        m_PlayerItem->setAudioTimePitchAlgorithm(AVAudioTimePitchAlgorithmVarispeed);
        m_PlayerItem->setAudioTimePitchAlgorithm(AVAudioTimePitchAlgorithmTimeDomain);
    }
    if (m_PlayerItemReady && m_AssetTracksReady && !bothBefore)
        UpdateQueueAdd([this] { ConfigureOutput(); });
}

void HostMediaLoader::OnCurrentItem(bool hasItem)
{
    const bool bothBefore = m_PlayerItemReady && m_AssetTracksReady;
    if (hasItem)
        m_PlayerItemReady = true;
    if (m_PlayerItemReady && m_AssetTracksReady && !bothBefore)
        UpdateQueueAdd([this] { ConfigureOutput(); });
}

void HostMediaLoader::ConfigureOutput()
{
    if (m_VideoOutput != nullptr)
        return;
    m_VideoOutput = std::make_shared<AVPlayerItemVideoOutput>(kCVPixelFormatType_32BGRA);
    m_PlayerItem->addOutput(m_VideoOutput);
    ConfigureAudioOutput();
    // Only the first video track is drawn.
    bool firstVideo = true;
    for (AVPlayerItemTrack& track : m_PlayerItem->tracks())
        if (track.assetTrack != nullptr && track.assetTrack->mediaType == AVMediaTypeVideo)
        {
            track.enabled = firstVideo;
            firstVideo = false;
        }
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    if (m_PlayState == kPlayRequested)
        Play();
}

bool HostMediaLoader::ConfigureAudioOutput()
{
    const std::vector<const AVAssetTrack*> audio = m_Asset->tracksWithMediaType(AVMediaTypeAudio);
    if (audio.empty() || m_AudioPlayback == nullptr)
        return true;
    std::vector<AudioTrackFormat> formats;
    for (const AVAssetTrack* track : audio)
        formats.push_back({uint16_t(track->audioFormat.mChannelsPerFrame), uint32_t(track->audioFormat.mSampleRate)});
    KitAudioItem item(*m_PlayerItem, m_AudioTaps);
    return m_AudioTracks.ConfigureAudioOutput(formats, *m_AudioPlayback, item);
}

std::string HostMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    const std::vector<const AVAssetTrack*> audio = m_Asset != nullptr ? m_Asset->tracksWithMediaType(AVMediaTypeAudio) : std::vector<const AVAssetTrack*>();
    return track < audio.size() ? audio[track]->languageCode : std::string();
}

uint16_t HostMediaLoader::GetAudioChannelCount(uint16_t track) const
{
    const std::vector<const AVAssetTrack*> audio = m_Asset != nullptr ? m_Asset->tracksWithMediaType(AVMediaTypeAudio) : std::vector<const AVAssetTrack*>();
    return track < audio.size() ? uint16_t(audio[track]->audioFormat.mChannelsPerFrame) : 0;
}

uint32_t HostMediaLoader::GetAudioSampleRate(uint16_t track) const
{
    const std::vector<const AVAssetTrack*> audio = m_Asset != nullptr ? m_Asset->tracksWithMediaType(AVMediaTypeAudio) : std::vector<const AVAssetTrack*>();
    return track < audio.size() ? uint32_t(audio[track]->audioFormat.mSampleRate) : 0;
}

void HostMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (m_PlayerItem == nullptr)
        return;
    KitAudioItem item(*m_PlayerItem, m_AudioTaps);
    m_AudioTracks.SetDirectAudioVolume(volume, track, item);
}

void HostMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    if (m_PlayerItem == nullptr)
        return;
    KitAudioItem item(*m_PlayerItem, m_AudioTaps);
    m_AudioTracks.SetDirectAudioMute(mute, track, item);
}

void HostMediaLoader::Play()
{
    if (!IsReady())
    {
        m_PlayState = kPlayRequested;
        return;
    }
    SetEffectivePlayerRate(m_PlaybackRate);
    m_PlayState = kPlaying;
    m_LastProducedPixelBufferTime = AVFoundationClockSeconds();
}

void HostMediaLoader::StepForward()
{
    if (CanStep())
        m_PlayerItem->stepByCount(1);
}

void HostMediaLoader::Pause()
{
    if (m_Player != nullptr)
        m_Player->pause();
    m_PlayState = kPaused;
}

void HostMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->pause();
        const VideoMediaTime zero = VideoMediaTime::Zero();
        SeekTo(zero, true, nullptr, nullptr, zero, zero);
    }
    m_PlayState = kPaused;
}

void HostMediaLoader::SeekTo(VideoMediaTime time, bool doCallbacks, TargetCallback completed, void* target, VideoMediaTime toleranceBefore,
                             VideoMediaTime toleranceAfter)
{
    if (m_Player == nullptr)
        return;
    if (doCallbacks)
        m_SeekCompletedCallback = completed, m_SeekCompletedCallbackTarget = target;
    m_PendingSeekTime = time;
    std::weak_ptr<int> alive = m_Life;
    m_Player->seekToTime(ToKit(DivideTime(time, std::max(m_CompositionRateMultiplier, 1))), ToKit(toleranceBefore), ToKit(toleranceAfter),
                         [this, alive, doCallbacks](bool finished) {
                             if (!finished || alive.lock() == nullptr)
                                 return;
                             UpdateQueueAdd([this, doCallbacks] {
                                 m_PendingSeekTime = VideoMediaTime();
                                 // The streaming check measures from the seek's end, not the frame before it.
                                 m_LastProducedPixelBufferTime = AVFoundationClockSeconds();
                                 if (m_ChangingCompositionRateMultiplier)
                                 {
                                     m_ChangingCompositionRateMultiplier = false;
                                     SetEffectivePlayerRate(m_PlaybackRate);
                                 }
                                 if (doCallbacks && m_SeekCompletedCallback != nullptr)
                                     m_SeekCompletedCallback(m_SeekCompletedCallbackTarget);
                             });
                         });
}

void HostMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (m_PlayState == kPlaying)
        SetEffectivePlayerRate(rate);
}

void HostMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (!m_Composition)
    {
        m_Player->setRate(rate);
        return;
    }
    const CompositionRate chosen = ChooseCompositionRate(m_CompositionRateMultiplier, rate, m_ChangingCompositionRateMultiplier);
    if (chosen.multiplier == m_CompositionRateMultiplier && m_Player->rate() == chosen.playerRate)
        return;
    m_Player->pause();
    if (!m_PendingSeekTime.IsValid())
    {
        const CMTime now = m_PlayerItem != nullptr ? m_Player->currentTime() : kCMTimeZero;
        m_PendingSeekTime = FromKit(CMTimeMultiply(now, m_CompositionRateMultiplier));
    }
    if (chosen.multiplier != m_CompositionRateMultiplier)
    {
        m_CompositionRateMultiplier = chosen.multiplier;
        m_ChangingCompositionRateMultiplier = true;
        ScaleComposition(m_CompositionRateMultiplier);
        m_PlayerItem->setAudioTimePitchAlgorithm(AVAudioTimePitchAlgorithmVarispeed);
        m_PlayerItem->setAudioTimePitchAlgorithm(AVAudioTimePitchAlgorithmTimeDomain);
    }
    // Its completion clears the pending time and ends a multiplier change.
    const MediaSeekTolerances tolerances = RateChangeSeekTolerances(rate, m_CompositionRateMultiplier, m_TimeScale);
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, tolerances.before, tolerances.after);
    m_Player->play();
    m_Player->setRate(chosen.playerRate);
}

void HostMediaLoader::ScaleComposition(int32_t divisor)
{
    const CMTime duration = m_Asset->duration();
    m_PlayerItem->scaleTimeRange(CMTimeRangeMake(kCMTimeZero, duration), ToKit(DivideTime(FromKit(duration), divisor)));
}

void HostMediaLoader::SetLoop(bool loop)
{
    if (IsReady())
        m_Looping = loop;
}

VideoMediaTime HostMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return VideoMediaTime::Zero();
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    const CMTime now = m_Player->currentTime();
    return FromKit(CMTimeMultiply(now, m_CompositionRateMultiplier));
}

void* HostMediaLoader::CopyPixelBufferForItemTime(VideoMediaTime time)
{
    if (m_VideoOutput == nullptr)
        return nullptr;
    const CMTime itemTime = ToKit(DivideTime(time, std::max(m_CompositionRateMultiplier, 1)));
    if (m_VideoOutput->hasNewPixelBufferForItemTime(itemTime))
        if (void* pixels = m_VideoOutput->copyPixelBufferForItemTime(itemTime))
        {
            m_LastProducedPixelBufferTime = AVFoundationClockSeconds();
            m_HaveReportedConnectivityError = false;
            return pixels;
        }
    ReportDifficultStreaming();
    return nullptr;
}

void HostMediaLoader::ReportDifficultStreaming()
{
    // Once until the next frame arrives; only a stream that plays and is not seeking can starve.
    if (m_HaveReportedConnectivityError || m_PlayState != kPlaying || m_PendingSeekTime.IsValid() || !IsHttpURL(m_Asset->URL().c_str()))
        return;
    const double limit = std::max(2.0 / (m_FrameRate * double(m_Player->rate())), 5.0);
    if (AVFoundationClockSeconds() - m_LastProducedPixelBufferTime <= limit)
        return;
    m_HaveReportedConnectivityError = true;
    ReportError("Player having difficulty streaming video \"" + m_Asset->URL() + "\"");
}

void HostMediaLoader::PlayerItemFailedToPlayToEndTime(const std::string& error)
{
    ReportError("Player failed to play to end \"" + m_Asset->URL() + "\"\n" + error);
}

void HostMediaLoader::HandleStallNotification()
{
    const VideoMediaTime now = GetCurrentTime();
    WarningString(FormatString("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.", now.Seconds()).c_str());
    const VideoMediaTime zero = VideoMediaTime::Zero();
    SeekTo(now, false, nullptr, nullptr, zero, zero);
}

void HostMediaLoader::HandleAudioHardwareRouteChanged(int32_t reason)
{
    if (m_PlayState != kPlaying || reason != AVAudioSessionRouteChangeReasonOldDeviceUnavailable || m_Player == nullptr)
        return;
    LogString("Restarting video playback after audio device change");
    m_Player->pause();
    SetEffectivePlayerRate(m_PlaybackRate);
}

void HostMediaLoader::PlayerReachedEnd()
{
    if (m_ChangingCompositionRateMultiplier)
        return;
    if (m_Looping)
    {
        const VideoMediaTime zero = VideoMediaTime::Zero();
        SeekTo(zero, false, nullptr, nullptr, zero, zero);
        m_Player->play();
    }
    else
        m_PlayState = kPaused;
    UpdateQueueAdd([this] {
        if (m_ReachedEndCallback != nullptr)
            m_ReachedEndCallback(m_ReachedEndCallbackTarget);
    });
}

void HostMediaLoader::ReportError(const std::string& message)
{
    if (m_ErrorCallback != nullptr)
        m_ErrorCallback(m_ErrorCallbackTarget, message.c_str());
}

void HostMediaLoader::UpdateQueueAdd(std::function<void()> block)
{
    if (!m_Terminated)
        m_UpdateQueue.push_back(std::move(block));
}

void HostMediaLoader::UpdateQueueFlush()
{
    std::vector<std::function<void()>> blocks;
    blocks.swap(m_UpdateQueue);
    for (std::function<void()>& block : blocks)
        if (!m_Terminated)
            block();
}

void HostMediaLoader::StopOutput()
{
    m_Terminated = true;
    m_UpdateQueue.clear();
    m_AudioTracks.StopOutput();
}

void HostMediaLoader::Close()
{
    if (m_Player != nullptr)
    {
        m_Player->pause();
        m_Player->removeCurrentItemObserver();
    }
    if (m_PlayerItem != nullptr)
    {
        m_PlayerItem->removeStatusObserver();
        for (int32_t observer : m_ItemObservers)
            NSNotificationCenter::defaultCenter().removeObserver(observer);
        m_ItemObservers.clear();
        m_PlayerItem->removeOutput();
    }
    if (m_Asset != nullptr)
        m_Asset->resourceLoader()->setDelegate(nullptr);
    // The taps go before the tracks' storage they write to.
    m_Player.reset();
    m_PlayerItem.reset();
    m_AudioTaps.clear();
    m_AudioTracks = AVFoundationAudioTracks();
    m_VideoOutput.reset();
    m_Asset.reset();
    m_DataProvider.reset();
    m_LastProducedPixelBufferTime = -1e300;
    m_HaveReportedConnectivityError = false;
    m_Composition = false;
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = VideoMediaTime();
    m_ChangingCompositionRateMultiplier = false;
    m_TrackSize = CGSize();
    m_Duration = 0.0;
    m_PlaybackRate = 1.0f;
    m_SourceHasAlpha = false;
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_KeyLoading.Reset();
    m_PlayState = kPaused;
    m_Status = kStatusFine;
    m_Looping = false;
    m_ErrorCallback = nullptr, m_ReadyCallback = nullptr, m_ReachedEndCallback = nullptr, m_SeekCompletedCallback = nullptr;
    m_Initialized = false;
}
