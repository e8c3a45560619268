#include "platform/linux/player/HostMediaLoader.h"

#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/avf/MediaLoaderRates.h"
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

// The text's characters that a file URL cannot carry as they are.
std::string FileURL(const std::string& path)
{
    std::string url = "file://";
    for (char c : path)
        url += c == '%' ? std::string("%25") : std::string(1, c);
    return url;
}
}

const VideoTextureCachePlatform& HostVideoTextureCachePlatform()
{
    static const VideoTextureCachePlatform s_Platform = {
        [](bool) { return CreateCVTextureCache(); },
        [](void* cache) { CFRelease(cache); },
        [](void* cache) { FlushCVTextureCache(cache); },
        [](void* cache, void* buffer, uint32_t width, uint32_t height, uintptr_t& native, void*& wrapper) {
            wrapper = CreateTextureFromCVTextureCache(cache, buffer, width, height);
            native = wrapper != nullptr ? GetTextureFromCVTextureCache(wrapper) : 0;
            return wrapper != nullptr;
        },
        [](void* wrapper) { CFRelease(wrapper); },
        [](void* buffer) { CVPixelBufferRelease(static_cast<CVPixelBufferRef>(buffer)); },
        [](void* buffer, uint32_t& width, uint32_t& height) {
            width = uint32_t(CVPixelBufferGetWidth(static_cast<CVPixelBufferRef>(buffer)));
            height = uint32_t(CVPixelBufferGetHeight(static_cast<CVPixelBufferRef>(buffer)));
        },
    };
    return s_Platform;
}

bool HostMediaLoader::OpenWithFile(const char*, uint64_t, uint64_t)
{
    Close();
    m_Status = kStatusFailed;
    return false;
}

bool HostMediaLoader::OpenWithURL(const char* url)
{
    if (url == nullptr || *url == '\0')
        return false;
    const std::string fixed = NormalizeLoaderURL(url);
    // Not http or https: a file, with the slashes it is opened with.
    const std::string opened = IsHttpURL(fixed.c_str()) ? fixed : FileURL(NormalizeVideoPath(fixed.c_str()).c_str());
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
    m_Asset = AVURLAsset::URLAssetWithURL(url);
    if (m_Asset == nullptr)
        return false;
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_ReadChunkSize = 0;
    m_Width = m_Height = 0;
    m_Duration = m_FrameRate = 0.0;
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
        m_PlayerItem->scaleCompositionToDuration(CMTimeGetSeconds(asset->duration()) / 2.0);
    else
        m_Multiplier = 1;
    m_PlayerItem->observeStatus([this](AVPlayerItemStatus status) { OnItemStatus(status); }, true);
    m_PlayerItem->didPlayToEndTime = [this] { PlayerReachedEnd(); };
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
        m_Width = uint32_t(track.naturalWidth), m_Height = uint32_t(track.naturalHeight);
        m_TimeScale = track.naturalTimeScale;
        m_Duration = track.durationSeconds;
        m_FrameRate = track.nominalFrameRate;
        m_ReadChunkSize = ComputeReadChunkSize(track.estimatedDataRate / 8.0, m_FrameRate);
        m_AssetTracksReady = true;
        m_Multiplier = 1;
        if (m_Composition)
            m_PlayerItem->scaleCompositionToDuration(m_Duration);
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
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyTarget);
    if (m_PlayState == kPlayRequested)
        Play();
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
        m_SeekCallback = completed, m_SeekTarget = target;
    m_PendingSeekTime = time;
    std::weak_ptr<int> alive = m_Life;
    m_Player->seekToTime(ToKit(DivideMediaTime(time, std::max(m_Multiplier, 1))), ToKit(toleranceBefore), ToKit(toleranceAfter),
                         [this, alive, doCallbacks](bool finished) {
                             if (!finished || alive.lock() == nullptr)
                                 return;
                             UpdateQueueAdd([this, doCallbacks] {
                                 m_PendingSeekTime = VideoMediaTime();
                                 if (m_ChangingMultiplier)
                                 {
                                     m_ChangingMultiplier = false;
                                     SetEffectivePlayerRate(m_PlaybackRate);
                                 }
                                 if (doCallbacks && m_SeekCallback != nullptr)
                                     m_SeekCallback(m_SeekTarget);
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
    const CompositionRate chosen = ChooseCompositionRate(m_Multiplier, rate, m_ChangingMultiplier);
    if (chosen.multiplier == m_Multiplier && m_Player->rate() == chosen.playerRate)
        return;
    m_Player->pause();
    if (!m_PendingSeekTime.IsValid())
    {
        const CMTime now = m_PlayerItem != nullptr ? m_Player->currentTime() : kCMTimeZero;
        m_PendingSeekTime = VideoMediaTime::FromSeconds(CMTimeGetSeconds(now) * m_Multiplier, m_TimeScale);
    }
    if (chosen.multiplier != m_Multiplier)
    {
        m_Multiplier = chosen.multiplier;
        m_ChangingMultiplier = true;
        m_PlayerItem->scaleCompositionToDuration(m_Duration / m_Multiplier);
    }
    // Its completion clears the pending time and ends a multiplier change.
    const MediaSeekTolerances tolerances = RateChangeSeekTolerances(rate, m_Multiplier, m_TimeScale);
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, tolerances.before, tolerances.after);
    m_Player->play();
    m_Player->setRate(chosen.playerRate);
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
    if (m_ChangingMultiplier)
        return m_PendingSeekTime;
    const CMTime now = m_Player->currentTime();
    return FromKit(CMTimeMake(now.value * m_Multiplier, now.timescale));
}

void* HostMediaLoader::CopyPixelBufferForItemTime(VideoMediaTime time)
{
    if (m_VideoOutput == nullptr)
        return nullptr;
    const CMTime itemTime = ToKit(DivideMediaTime(time, std::max(m_Multiplier, 1)));
    return m_VideoOutput->hasNewPixelBufferForItemTime(itemTime) ? m_VideoOutput->copyPixelBufferForItemTime(itemTime) : nullptr;
}

void HostMediaLoader::PlayerReachedEnd()
{
    if (m_ChangingMultiplier)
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
        if (m_EndCallback != nullptr)
            m_EndCallback(m_EndTarget);
    });
}

void HostMediaLoader::ReportError(const std::string& message)
{
    if (m_ErrorCallback != nullptr)
        m_ErrorCallback(m_ErrorTarget, message.c_str());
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
        m_PlayerItem->didPlayToEndTime = nullptr;
        m_PlayerItem->removeOutput();
    }
    m_Player.reset();
    m_PlayerItem.reset();
    m_VideoOutput.reset();
    m_Asset.reset();
    m_Composition = false;
    m_Multiplier = 0;
    m_PendingSeekTime = VideoMediaTime();
    m_ChangingMultiplier = false;
    m_Width = m_Height = 0;
    m_Duration = 0.0;
    m_PlaybackRate = 1.0f;
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_KeyLoading.Reset();
    m_PlayState = kPaused;
    m_Status = kStatusFine;
    m_Looping = false;
    m_ErrorCallback = nullptr, m_ReadyCallback = nullptr, m_EndCallback = nullptr, m_SeekCallback = nullptr;
    m_Initialized = false;
}
