#include "platform/linux/avfoundation/AVFoundation.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/VideoMediaAttributes.h"
#include "engine/video/webm/VP8VideoMedia.h"
#include "engine/video/webm/WebmIndex.h"
#include "platform/linux/avkit/NSURLPath.h"

namespace
{
struct KitState
{
    std::deque<std::function<void()>> queue;
    std::function<double()> clock;
    std::map<std::string, int> failingKeys;
    std::vector<AVPlayer*> players;
};

KitState& Kit()
{
    static KitState* state = new KitState();
    return *state;
}

double Now()
{
    return Kit().clock ? Kit().clock() : 0.0;
}

void Post(std::function<void()> work)
{
    Kit().queue.push_back(std::move(work));
}

// A BGRA pixel buffer of an RGBA picture; null when none can be made.
CVPixelBufferRef MakeBGRAPixelBuffer(const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    CVPixelBufferRef pixels = nullptr;
    if (CVPixelBufferCreate(nullptr, size_t(width), size_t(height), kCVPixelFormatType_32BGRA, nullptr, &pixels) != kCVReturnSuccess)
        return nullptr;
    CVPixelBufferLockBaseAddress(pixels, 0);
    auto* out = static_cast<uint8_t*>(CVPixelBufferGetBaseAddress(pixels));
    const size_t rowBytes = CVPixelBufferGetBytesPerRow(pixels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* in = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            uint8_t* bgra = out + size_t(y) * rowBytes + size_t(x) * 4;
            bgra[0] = in[2], bgra[1] = in[1], bgra[2] = in[0], bgra[3] = in[3];
        }
    CVPixelBufferUnlockBaseAddress(pixels, 0);
    return pixels;
}
}

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    return CMTime{value, timescale, timescale > 0 ? kCMTimeFlags_Valid : 0u, 0};
}

CMTime CMTimeMakeWithSeconds(double seconds, int32_t preferredTimescale)
{
    return CMTimeMake(int64_t(std::llround(seconds * double(preferredTimescale))), preferredTimescale);
}

double CMTimeGetSeconds(CMTime time)
{
    return (time.flags & kCMTimeFlags_Valid) != 0 && time.timescale > 0 ? double(time.value) / double(time.timescale) : 0.0;
}

int32_t CMTimeCompare(CMTime a, CMTime b)
{
    const bool va = (a.flags & kCMTimeFlags_Valid) != 0, vb = (b.flags & kCMTimeFlags_Valid) != 0;
    if (va != vb)
        return va ? 1 : -1;
    if (!va)
        return 0;
    // Cross-multiplied in 128 bits: no rounding between time scales.
    const __int128 left = __int128(a.value) * b.timescale, right = __int128(b.value) * a.timescale;
    return left < right ? -1 : left > right ? 1 : 0;
}

void AVFoundationPump()
{
    // Work queued while running waits for the next pump, as the next turn of the loop would.
    std::deque<std::function<void()>> work;
    work.swap(Kit().queue);
    for (std::function<void()>& step : work)
        step();
    const std::vector<AVPlayer*> players = Kit().players;
    for (AVPlayer* player : players)
        if (std::find(Kit().players.begin(), Kit().players.end(), player) != Kit().players.end())
            player->Tick();
}

void AVFoundationSetClock(std::function<double()> seconds)
{
    Kit().clock = std::move(seconds);
}

void AVFoundationScriptFailingKey(const std::string& key, int times)
{
    Kit().failingKeys[key] = times;
}

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return nullptr;
    return std::shared_ptr<AVURLAsset>(new AVURLAsset(url));
}

void AVURLAsset::Load()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    m_Path = NSURLFileSystemPath(m_URL);
    VideoDataFileProvider provider;
    if (m_Path.empty() || !provider.OpenSource(m_Path.c_str(), 0, 0))
    {
        m_FailedKeys = {"tracks", "playable", "duration"};
        return;
    }
    WebmIndex index;
    if (index.Build(provider) != WebmIndexResult::kOk)
        return;   // a file of another kind: loads, not playable
    m_Duration = index.durationNs >= 0 ? double(index.durationNs) * 1e-9 : 0.0;
    const double bits = double(provider.GetSize()) * 8.0;
    for (const WebmTrack& webm : index.tracks)
    {
        AVAssetTrack track;
        track.mediaType = webm.type == kWebmTrackVideo ? AVMediaTypeVideo : AVMediaTypeAudio;
        track.languageCode = webm.language;
        if (webm.type == kWebmTrackVideo)
        {
            track.naturalWidth = double(webm.width);
            track.naturalHeight = double(webm.height);
            track.nominalFrameRate = webm.defaultDuration > 0 ? float(1e9 / double(webm.defaultDuration)) : float(webm.frameRate);
            m_Playable = m_Playable || webm.codecId == "V_VP8";
        }
        track.durationSeconds = m_Duration;
        track.estimatedDataRate = m_Duration > 0 ? float(bits / m_Duration) : 0.0f;
        m_Tracks.push_back(track);
    }
}

void AVURLAsset::loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler)
{
    Load();
    for (const std::string& key : keys)
    {
        auto failing = Kit().failingKeys.find(key);
        if (failing != Kit().failingKeys.end() && failing->second > 0)
        {
            --failing->second;
            if (std::find(m_FailedKeys.begin(), m_FailedKeys.end(), key) == m_FailedKeys.end())
                m_FailedKeys.push_back(key);
        }
    }
    Post(std::move(handler));
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string& key, std::string* error) const
{
    if (!m_Loaded)
        return AVKeyValueStatusUnknown;
    if (std::find(m_FailedKeys.begin(), m_FailedKeys.end(), key) == m_FailedKeys.end())
        return AVKeyValueStatusLoaded;
    if (error != nullptr)
        *error = "The file \"" + m_URL + "\" could not be opened.";
    return AVKeyValueStatusFailed;
}

std::vector<const AVAssetTrack*> AVURLAsset::tracksWithMediaType(const char* mediaType) const
{
    std::vector<const AVAssetTrack*> tracks;
    for (const AVAssetTrack& track : m_Tracks)
        if (track.mediaType == mediaType)
            tracks.push_back(&track);
    return tracks;
}

CMTime AVURLAsset::duration() const
{
    return CMTimeMakeWithSeconds(m_Duration, 1000);
}

CMTime AVPlayerItem::duration() const
{
    return m_Status == AVPlayerItemStatusReadyToPlay ? CMTimeMakeWithSeconds(CMTimeGetSeconds(m_Asset->duration()) / m_Scale, 1000000) : kCMTimeZero;
}

void AVPlayerItem::scaleCompositionToDuration(double seconds)
{
    const double source = CMTimeGetSeconds(m_Asset->duration());
    if (seconds > 0.0 && source > 0.0)
        m_Scale = source / seconds;
    if (m_Output != nullptr)
        m_Output->m_Scale = m_Scale;
}

void AVPlayerItem::addOutput(std::shared_ptr<AVPlayerItemVideoOutput> output)
{
    m_Output = std::move(output);
    m_Output->m_Asset = m_Asset;
    m_Output->m_Scale = m_Scale;
    const std::vector<const AVAssetTrack*> video = m_Asset->tracksWithMediaType(AVMediaTypeVideo);
    m_Output->m_FrameRate = video.empty() ? 0.0 : double(video[0]->nominalFrameRate);
}

AVPlayerItemVideoOutput::AVPlayerItemVideoOutput(OSType pixelFormat) : m_Format(pixelFormat) {}

AVPlayerItemVideoOutput::~AVPlayerItemVideoOutput() = default;

int64_t AVPlayerItemVideoOutput::FrameAt(CMTime itemTime) const
{
    const double source = CMTimeGetSeconds(itemTime) * m_Scale;
    const double duration = m_Asset != nullptr ? CMTimeGetSeconds(m_Asset->duration()) : 0.0;
    if (m_FrameRate <= 0.0 || source < 0.0 || source >= duration)
        return -1;
    return int64_t(std::floor(source * m_FrameRate + 1e-6));
}

bool AVPlayerItemVideoOutput::hasNewPixelBufferForItemTime(CMTime itemTime)
{
    const int64_t frame = FrameAt(itemTime);
    return frame >= 0 && frame != m_LastFrame;
}

CVPixelBufferRef AVPlayerItemVideoOutput::copyPixelBufferForItemTime(CMTime itemTime)
{
    const int64_t frame = FrameAt(itemTime);
    if (frame < 0 || m_Format != kCVPixelFormatType_32BGRA || m_Asset == nullptr || m_Asset->filePath().empty())
        return nullptr;
    if (m_Media == nullptr)
    {
        m_Media = std::make_unique<VP8VideoMedia>();
        if (!m_Media->Open(m_Asset->filePath().c_str(), 'r', nullptr))
            return nullptr;
    }
    int32_t width = 0, height = 0;
    m_Media->GetAttributes()->GetDimensions(width, height);
    m_Rgba.resize(size_t(width) * size_t(height) * 4);
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, m_Rgba.data());
    if (width <= 0 || height <= 0 || !m_Media->ReadFrameAt(frame, image))
        return nullptr;
    m_LastFrame = frame;
    return MakeBGRAPixelBuffer(m_Rgba, width, height);
}

void AVPlayerItem::observeStatus(std::function<void(AVPlayerItemStatus)> observer, bool initial)
{
    m_StatusObserver = std::move(observer);
    if (initial && m_StatusObserver)
        m_StatusObserver(m_Status);
}

void AVPlayerItem::SetStatus(AVPlayerItemStatus status)
{
    if (status == m_Status)
        return;
    m_Status = status;
    if (status == AVPlayerItemStatusFailed)
        m_Error = "Cannot Open";
    if (std::function<void(AVPlayerItemStatus)> observer = m_StatusObserver)
        observer(status);
}

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item) : m_Item(std::move(item))
{
    Kit().players.push_back(this);
    Prepare();
}

AVPlayer::~AVPlayer()
{
    std::erase(Kit().players, this);
}

void AVPlayer::observeCurrentItem(std::function<void(bool)> observer, bool initial)
{
    m_ItemObserver = std::move(observer);
    if (initial && m_ItemObserver)
        m_ItemObserver(m_Item != nullptr);
}

void AVPlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item)
{
    m_Item = std::move(item);
    m_BaseSeconds = 0, m_ClockAtBase = Now(), m_EndTold = false;
    // A replaced item is ready before the kit tells of it: the reverse of a new player's order.
    Prepare();
    Post([this, item = m_Item] {
        // The player may be gone by the time the kit gets to it.
        if (std::find(Kit().players.begin(), Kit().players.end(), this) == Kit().players.end() || m_Item != item)
            return;
        if (std::function<void(bool)> observer = m_ItemObserver)
            observer(item != nullptr);
    });
}

void AVPlayer::Prepare()
{
    // The item becomes ready (or fails) on a later turn, once the player holds it.
    std::weak_ptr<AVPlayerItem> weak = m_Item;
    Post([weak] {
        if (std::shared_ptr<AVPlayerItem> item = weak.lock())
            item->SetStatus(item->asset()->isPlayable() ? AVPlayerItemStatusReadyToPlay : AVPlayerItemStatusFailed);
    });
}

void AVPlayer::setRate(float rate)
{
    m_BaseSeconds = CMTimeGetSeconds(currentTime());
    m_ClockAtBase = Now();
    m_Rate = rate;
}

CMTime AVPlayer::currentTime() const
{
    if (m_Item == nullptr)
        return kCMTimeZero;
    double seconds = m_BaseSeconds + (Now() - m_ClockAtBase) * double(m_Rate);
    const double duration = CMTimeGetSeconds(m_Item->duration());
    seconds = std::clamp(seconds, 0.0, std::max(duration, 0.0));
    return CMTimeMakeWithSeconds(seconds, 1000000);
}

void AVPlayer::seekToTime(CMTime time)
{
    m_BaseSeconds = std::max(CMTimeGetSeconds(time), 0.0);
    m_ClockAtBase = Now();
    m_EndTold = false;
}

void AVPlayer::seekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, std::function<void(bool)> completion)
{
    lastToleranceBefore = toleranceBefore, lastToleranceAfter = toleranceAfter;
    seekToTime(time);
    if (completion)
        Post([completion] { completion(true); });
}

void AVPlayer::Tick()
{
    if (m_Item == nullptr || m_EndTold || m_Rate == 0.0f || m_Item->status() != AVPlayerItemStatusReadyToPlay)
        return;
    if (CMTimeCompare(currentTime(), m_Item->duration()) < 0)
        return;
    // The action at the end is a pause; the notification follows.
    m_EndTold = true;
    pause();
    if (std::function<void()> ended = m_Item->didPlayToEndTime)
        ended();
}

std::unique_ptr<AVAssetReader> AVAssetReader::assetReaderWithAsset(const std::shared_ptr<AVURLAsset>& asset, std::string* error)
{
    std::unique_ptr<AVAssetReader> reader(new AVAssetReader());
    reader->m_Media = std::make_unique<VP8VideoMedia>();
    if (asset == nullptr || asset->filePath().empty() || !reader->m_Media->Open(asset->filePath().c_str(), 'r', nullptr))
    {
        if (error != nullptr)
            *error = "The operation could not be completed";
        return nullptr;
    }
    return reader;
}

AVAssetReader::~AVAssetReader() = default;

bool AVAssetReader::startReading()
{
    if (!m_HasOutput || m_Status != AVAssetReaderStatusUnknown)
        return false;
    m_Status = AVAssetReaderStatusReading;
    return true;
}

CMSampleBufferRef AVAssetReader::copyNextSampleBuffer()
{
    if (m_Status != AVAssetReaderStatusReading)
        return nullptr;
    int32_t width = 0, height = 0;
    m_Media->GetAttributes()->GetDimensions(width, height);
    m_Rgba.resize(size_t(width) * size_t(height) * 4);
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, m_Rgba.data());
    int64_t frame = -1;
    double seconds = 0.0;
    const double end = CMTimeGetSeconds(m_Start) + CMTimeGetSeconds(m_Duration);
    if (width <= 0 || height <= 0 || !m_Media->DecodeFrame(image, frame, seconds) ||
        ((m_Duration.flags & kCMTimeFlags_Valid) != 0 && CMTimeGetSeconds(m_Duration) > 0 && seconds >= end))
    {
        m_Status = AVAssetReaderStatusCompleted;
        return nullptr;
    }
    CVPixelBufferRef pixels = MakeBGRAPixelBuffer(m_Rgba, width, height);
    if (pixels == nullptr)
    {
        m_Status = AVAssetReaderStatusFailed;
        return nullptr;
    }
    auto sample = std::make_shared<CMSampleBuffer>();
    sample->imageBuffer = pixels;
    sample->presentationTimeStamp = CMTimeMakeWithSeconds(seconds, 1000000);
    ++m_SamplesRead;
    return sample;
}
