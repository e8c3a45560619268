#include "platform/linux/avfoundation/AVFoundation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <thread>
#include <strings.h>
#include "engine/core/containers/DynamicArray.h"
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
    // The queue takes work from the kit's threads too.
    std::mutex queueLock;
    std::deque<std::function<void()>> queue;
    std::atomic<int32_t> busy{0};
    std::function<double()> clock;
    std::map<std::string, int> failingKeys;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> remoteBytes;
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
    std::lock_guard<std::mutex> guard(Kit().queueLock);
    Kit().queue.push_back(std::move(work));
}

bool IsHttpScheme(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// A downloaded asset's bytes.
class HeldBytesProvider final : public VideoDataProvider
{
public:
    explicit HeldBytesProvider(std::shared_ptr<const std::vector<uint8_t>> bytes) : m_Bytes(std::move(bytes)) {}
    bool OpenSource(const char*, uint64_t, uint64_t) override { return true; }
    uint64_t ReadNext(uint64_t count, void* destination) override
    {
        const uint64_t read = ReadAt(m_Position, count, destination);
        m_Position += read;
        return read;
    }
    uint64_t ReadAt(uint64_t pos, uint64_t count, void* destination) override
    {
        if (pos >= m_Bytes->size())
            return 0;
        const uint64_t read = std::min<uint64_t>(count, m_Bytes->size() - pos);
        std::memcpy(destination, m_Bytes->data() + pos, size_t(read));
        return read;
    }
    bool SetPosition(uint64_t pos) override
    {
        m_Position = std::min<uint64_t>(pos, m_Bytes->size());
        return pos <= m_Bytes->size();
    }
    uint64_t GetSize() const override { return m_Bytes->size(); }
    uint64_t GetPosition() const override { return m_Position; }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    uint64_t m_Position = 0;
};

// The bytes of an asset of another scheme, asked of the resource loader's delegate: the content
// information once, then byte ranges, again for the rest of a range answered in part.
class ResourceLoaderProvider final : public VideoDataProvider
{
public:
    ResourceLoaderProvider(std::string url, std::shared_ptr<AVAssetResourceLoader> loader) : m_URL(std::move(url)), m_Loader(std::move(loader)) {}
    bool OpenSource(const char*, uint64_t, uint64_t) override
    {
        AVAssetResourceLoadingRequest request(m_URL, true, 0, 0);
        if (!m_Loader->Load(request) || request.contentInformationRequest()->contentLength <= 0)
            return false;
        m_Size = uint64_t(request.contentInformationRequest()->contentLength);
        return true;
    }
    uint64_t ReadNext(uint64_t count, void* destination) override
    {
        const uint64_t read = ReadAt(m_Position, count, destination);
        m_Position += read;
        return read;
    }
    uint64_t ReadAt(uint64_t pos, uint64_t count, void* destination) override
    {
        uint64_t done = 0;
        count = pos < m_Size ? std::min(count, m_Size - pos) : 0;
        while (done < count)
        {
            AVAssetResourceLoadingRequest request(m_URL, false, int64_t(pos + done), int64_t(count - done));
            const bool served = m_Loader->Load(request);
            const std::vector<uint8_t>& got = request.receivedBytes();
            if (got.empty())
                break;
            std::memcpy(static_cast<uint8_t*>(destination) + done, got.data(), got.size());
            done += got.size();
            // A request left unfinished is still being served: nothing more can be read now.
            if (!served || !request.isFinished())
                break;
        }
        return done;
    }
    bool SetPosition(uint64_t pos) override
    {
        m_Position = std::min(pos, m_Size);
        return pos <= m_Size;
    }
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override { return m_Position; }

private:
    std::string m_URL;
    std::shared_ptr<AVAssetResourceLoader> m_Loader;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

// The engine's media over the asset's bytes; false when they cannot be reached or decoded.
bool OpenAssetMedia(VP8VideoMedia& media, const AVURLAsset& asset)
{
    std::unique_ptr<VideoDataProvider> provider = asset.OpenData();
    return provider != nullptr && media.OpenProvider(std::move(provider), asset.URL().c_str(), nullptr);
}

// The whole body of a URL through the engine's web requests; null when it cannot be had.
std::shared_ptr<const std::vector<uint8_t>> Download(const std::string& url)
{
    VideoDataWebProvider web;
    if (!web.OpenSource(url.c_str(), 0, 0))
        return nullptr;
    auto bytes = std::make_shared<std::vector<uint8_t>>(size_t(web.GetSize()));
    if (web.ReadAt(0, bytes->size(), bytes->data()) != bytes->size())
        return nullptr;
    return bytes;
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

CMTime CMTimeMultiply(CMTime time, int32_t multiplier)
{
    if ((time.flags & kCMTimeFlags_Valid) == 0)
        return time;
    time.value *= multiplier;
    return time;
}

CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration)
{
    return CMTimeRange{start, duration};
}

OSType CMFormatDescriptionGetMediaSubType(CMFormatDescriptionRef description)
{
    return description != nullptr ? description->mediaSubType : 0;
}

CFNumberRef CMFormatDescriptionGetExtension(CMFormatDescriptionRef description, const char* key)
{
    if (description == nullptr || key == nullptr)
        return nullptr;
    auto found = description->extensions.find(key);
    return found != description->extensions.end() ? &found->second : nullptr;
}

CGSize CMVideoFormatDescriptionGetPresentationDimensions(CMFormatDescriptionRef description, bool, bool)
{
    return description != nullptr ? description->dimensions : CGSize();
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
    {
        std::lock_guard<std::mutex> guard(Kit().queueLock);
        work.swap(Kit().queue);
    }
    for (std::function<void()>& step : work)
        step();
    const std::vector<AVPlayer*> players = Kit().players;
    for (AVPlayer* player : players)
        if (std::find(Kit().players.begin(), Kit().players.end(), player) != Kit().players.end())
            player->Tick();
}

double AVFoundationClockSeconds()
{
    return Now();
}

bool AVFoundationIsBusy()
{
    std::lock_guard<std::mutex> guard(Kit().queueLock);
    return Kit().busy.load() > 0 || !Kit().queue.empty();
}

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter s_Center;
    return s_Center;
}

int32_t NSNotificationCenter::addObserverForName(const std::string& name, const void* object, std::function<void(const NSNotification&)> block)
{
    const int32_t token = m_NextToken++;
    m_Observers[token] = {name, object, std::move(block)};
    return token;
}

void NSNotificationCenter::removeObserver(int32_t token)
{
    m_Observers.erase(token);
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Observers may come and go while they hear it.
    std::vector<int32_t> tokens;
    for (const auto& [token, observer] : m_Observers)
        if (observer.name == notification.name && (observer.object == nullptr || observer.object == notification.object))
            tokens.push_back(token);
    for (int32_t token : tokens)
    {
        auto found = m_Observers.find(token);
        if (found == m_Observers.end())
            continue;
        const std::function<void(const NSNotification&)> block = found->second.block;
        block(notification);
    }
}

AVAudioSession& AVAudioSession::sharedInstance()
{
    static AVAudioSession s_Session;
    return s_Session;
}

void AVAudioSessionPostRouteChange(int32_t reason)
{
    Post([reason] {
        NSNotificationCenter::defaultCenter().postNotification(
            {AVAudioSessionRouteChangeNotification, nullptr, {{AVAudioSessionRouteChangeReasonKey, std::to_string(reason)}}});
    });
}

AVAssetResourceLoadingRequest::AVAssetResourceLoadingRequest(std::string url, bool contentInformation, int64_t offset, int64_t length)
    : m_URL(std::move(url)), m_HasInformation(contentInformation), m_HasData(!contentInformation || length > 0)
{
    m_Data.requestedOffset = offset;
    m_Data.requestedLength = length;
}

std::string AVAssetResourceLoadingRequest::scheme() const
{
    const size_t end = m_URL.find("://");
    return end == std::string::npos ? std::string() : m_URL.substr(0, end);
}

void AVAssetResourceLoadingRequest::respondWithData(NSDataRef data)
{
    if (data == nullptr || !m_HasData)
        return;
    const size_t room = size_t(std::max<int64_t>(m_Data.requestedLength, 0)) - std::min(m_Received.size(), size_t(std::max<int64_t>(m_Data.requestedLength, 0)));
    const size_t taken = std::min(room, data->length);
    m_Received.insert(m_Received.end(), data->bytes, data->bytes + taken);
    if (m_CancelAfter >= 0 && ++m_Responses >= m_CancelAfter)
        m_Cancelled = true;
}

void AVAssetResourceLoader::setDelegate(AVAssetResourceLoaderDelegate* delegate)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Delegate = delegate;
}

AVAssetResourceLoaderDelegate* AVAssetResourceLoader::delegate() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Delegate;
}

bool AVAssetResourceLoader::Load(AVAssetResourceLoadingRequest& request)
{
    // The delegate is asked outside the lock: it may read for a while.
    AVAssetResourceLoaderDelegate* served = delegate();
    return served != nullptr && served->shouldWaitForLoadingOfRequestedResource(request);
}

void AVFoundationSetClock(std::function<double()> seconds)
{
    Kit().clock = std::move(seconds);
}

void AVFoundationScriptRemoteBytes(const std::string& url, std::vector<uint8_t> bytes)
{
    if (bytes.empty())
        Kit().remoteBytes.erase(url);
    else
        Kit().remoteBytes[url] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

void AVFoundationScriptFailingKey(const std::string& key, int times)
{
    Kit().failingKeys[key] = times;
}

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const std::string& url, std::map<std::string, bool> options)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return nullptr;
    return std::shared_ptr<AVURLAsset>(new AVURLAsset(url, std::move(options)));
}

bool AVURLAsset::preferPreciseDurationAndTiming() const
{
    auto found = m_Options.find(AVURLAssetPreferPreciseDurationAndTimingKey);
    return found != m_Options.end() && found->second;
}

AVURLAsset::AVURLAsset(std::string url, std::map<std::string, bool> options) : m_URL(std::move(url)), m_Options(std::move(options)), m_Path(NSURLFileSystemPath(m_URL)), m_Remote(IsHttpScheme(m_URL)) {}

AVURLAsset::~AVURLAsset() = default;

std::unique_ptr<VideoDataProvider> AVURLAsset::OpenData() const
{
    std::unique_ptr<VideoDataProvider> provider;
    if (m_Downloaded != nullptr)
        provider = std::make_unique<HeldBytesProvider>(m_Downloaded);
    else if (!m_Path.empty())
        provider = std::make_unique<VideoDataFileProvider>();
    else if (!m_Remote)
        provider = std::make_unique<ResourceLoaderProvider>(m_URL, m_ResourceLoader);
    if (provider == nullptr || !provider->OpenSource(m_Path.c_str(), 0, 0))
        return nullptr;
    return provider;
}

bool AVURLAsset::Load()
{
    std::unique_ptr<VideoDataProvider> provider = OpenData();
    if (provider == nullptr)
        return false;
    WebmIndex index;
    if (index.Build(*provider) != WebmIndexResult::kOk)
        return true;   // bytes of another kind: loads, not playable
    m_Duration = index.durationNs >= 0 ? double(index.durationNs) * 1e-9 : 0.0;
    const double bits = double(provider->GetSize()) * 8.0;
    for (const WebmTrack& webm : index.tracks)
    {
        AVAssetTrack track;
        track.trackID = int32_t(m_Tracks.size()) + 1;
        track.mediaType = webm.type == kWebmTrackVideo ? AVMediaTypeVideo : AVMediaTypeAudio;
        track.languageCode = webm.language;
        if (webm.type == kWebmTrackVideo)
        {
            track.naturalSize.width = double(webm.width);
            track.naturalSize.height = double(webm.height);
            track.nominalFrameRate = webm.defaultDuration > 0 ? float(1e9 / double(webm.defaultDuration)) : float(webm.frameRate);
            // A stream that carries alpha decodes to BGRA; the rest to 4:2:2 luma and chroma.
            CMFormatDescription format;
            format.mediaSubType = webm.hasAlpha ? kCVPixelFormatType_32BGRA : kCVPixelFormatType_422YpCbCr8;
            format.dimensions = track.naturalSize;
            format.extensions[kCMFormatDescriptionExtension_Depth].value = webm.hasAlpha ? 32 : 24;
            track.formatDescriptions.push_back(format);
            m_Playable = m_Playable || webm.codecId == "V_VP8";
        }
        track.timeRange = CMTimeRangeMake(kCMTimeZero, duration());
        track.estimatedDataRate = m_Duration > 0 ? float(bits / m_Duration) : 0.0f;
        m_Tracks.push_back(track);
    }
    // The audio formats are those the engine's media decodes the tracks at.
    VP8VideoMedia media;
    if (m_Playable && OpenAssetMedia(media, *this))
    {
        MediaAttributes* attributes = media.GetAttributes();
        uint16_t audio = 0;
        for (AVAssetTrack& track : m_Tracks)
            if (track.mediaType == AVMediaTypeAudio && audio < attributes->GetAudioTrackCount())
            {
                track.audioFormat.mChannelsPerFrame = attributes->GetChannelCount(audio);
                track.audioFormat.mSampleRate = double(attributes->GetSampleRate(audio));
                track.isPlayable = track.audioFormat.mChannelsPerFrame != 0;
                ++audio;
            }
    }
    return true;
}

void AVURLAsset::loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler)
{
    if (const auto scripted = Kit().remoteBytes.find(m_URL); m_Remote && scripted != Kit().remoteBytes.end())
        m_Downloaded = scripted->second;
    if (!m_Remote || m_Loaded || m_Downloaded != nullptr)
    {
        Finish(true, std::move(keys), std::move(handler));
        return;
    }
    // A download runs on a thread of the kit's; the keys load once it is in.
    std::shared_ptr<AVURLAsset> self = shared_from_this();
    ++Kit().busy;
    std::thread([self, keys = std::move(keys), handler = std::move(handler)]() mutable {
        std::shared_ptr<const std::vector<uint8_t>> bytes = Download(self->m_URL);
        Post([self, bytes, keys = std::move(keys), handler = std::move(handler)]() mutable {
            self->m_Downloaded = bytes;
            self->Finish(bytes != nullptr, std::move(keys), std::move(handler));
        });
        --Kit().busy;
    }).detach();
}

void AVURLAsset::Finish(bool reached, std::vector<std::string> keys, std::function<void()> handler)
{
    if (!m_Loaded)
    {
        m_Loaded = true;
        if (!reached || !Load())
            m_FailedKeys = {"tracks", "playable", "duration"};
    }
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

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset))
{
    for (const char* type : {AVMediaTypeVideo, AVMediaTypeAudio})
        for (const AVAssetTrack* track : m_Asset->tracksWithMediaType(type))
            m_Tracks.push_back({track, true});
}

AVPlayerItem::~AVPlayerItem() = default;

void AVPlayerItem::PostFailedToPlayToEnd(const std::string& error)
{
    std::weak_ptr<int> alive = m_Life;
    Post([this, alive, error] {
        if (alive.lock() != nullptr)
            NSNotificationCenter::defaultCenter().postNotification(
                {AVPlayerItemFailedToPlayToEndTimeNotification, this, {{AVPlayerItemFailedToPlayToEndTimeErrorKey, error}}});
    });
}

void AVPlayerItem::PostPlaybackStalled()
{
    std::weak_ptr<int> alive = m_Life;
    Post([this, alive] {
        if (alive.lock() != nullptr)
            NSNotificationCenter::defaultCenter().postNotification({AVPlayerItemPlaybackStalledNotification, this, {}});
    });
}

void AVPlayerItem::setAudioMix(std::shared_ptr<AVMutableAudioMix> mix)
{
    m_AudioMix = std::move(mix);
    m_AudioResync = true;
}

bool AVPlayerItem::canStepForward() const
{
    const std::vector<const AVAssetTrack*> video = m_Asset->tracksWithMediaType(AVMediaTypeVideo);
    return m_Player != nullptr && m_Status == AVPlayerItemStatusReadyToPlay && !video.empty() && video[0]->nominalFrameRate > 0 &&
           CMTimeCompare(m_Player->currentTime(), duration()) < 0;
}

void AVPlayerItem::stepByCount(int64_t count)
{
    if (!canStepForward())
        return;
    // One frame of the source is shorter in a sped-up composition.
    const double frame = 1.0 / (double(m_Asset->tracksWithMediaType(AVMediaTypeVideo)[0]->nominalFrameRate) * m_Scale);
    m_Player->pause();
    m_Player->seekToTime(CMTimeMakeWithSeconds(CMTimeGetSeconds(m_Player->currentTime()) + double(count) * frame, 1000000));
}

void AVPlayerItem::RenderAudio(double sourceSeconds, bool playing)
{
    if (m_AudioMix == nullptr || m_Status != AVPlayerItemStatusReadyToPlay)
        return;
    const std::vector<const AVAssetTrack*> audio = m_Asset->tracksWithMediaType(AVMediaTypeAudio);
    struct Tapped
    {
        uint16_t index;
        const AVAssetTrack* track;
        MTAudioProcessingTap* tap;
    };
    std::vector<Tapped> tapped;
    for (const std::shared_ptr<AVMutableAudioMixInputParameters>& input : m_AudioMix->inputParameters)
    {
        const auto found = std::find(audio.begin(), audio.end(), input->track);
        if (input->audioTapProcessor != nullptr && found != audio.end())
            tapped.push_back({uint16_t(found - audio.begin()), input->track, input->audioTapProcessor.get()});
    }
    if (tapped.empty())
        return;
    if (m_AudioMedia == nullptr)
    {
        // Opened once: bytes that cannot be decoded leave the taps without audio.
        m_AudioMedia = std::make_unique<VP8VideoMedia>();
        OpenAssetMedia(*m_AudioMedia, *m_Asset);
        m_AudioResync = true;
    }
    if (!m_AudioMedia->IsOpen())
        return;
    for (uint16_t i = 0; i < audio.size(); ++i)
    {
        const bool tap = std::any_of(tapped.begin(), tapped.end(), [i](const Tapped& t) { return t.index == i; });
        const auto item = std::find_if(m_Tracks.begin(), m_Tracks.end(), [&](const AVPlayerItemTrack& t) { return t.assetTrack == audio[i]; });
        m_AudioMedia->SetAudioTrackEnabled(i, tap && item != m_Tracks.end() && item->enabled);
    }
    if (m_AudioResync)
    {
        // After a jump the taps hear an empty range first: what they queued is stale.
        for (const Tapped& t : tapped)
            t.tap->Process(t.track->audioFormat, {}, 0, CMTimeRange());
        if (sourceSeconds <= 0.0)
            m_AudioMedia->Rewind();
        else
            m_AudioMedia->Seek(sourceSeconds, 0.0f);
        m_AudioPositions.assign(audio.size(), sourceSeconds);
        m_AudioResync = false;
    }
    if (!playing)
        return;
    int32_t width = 0, height = 0;
    m_AudioMedia->GetAttributes()->GetDimensions(width, height);
    m_AudioPicture.resize(size_t(std::max(width, 1)) * size_t(std::max(height, 1)) * 4);
    ImageReference picture(width, height, width * 4, kTexFormatRGBA32, m_AudioPicture.data());
    // The audio before each video frame is decoded with it.
    while (width > 0 && height > 0 && m_AudioMedia->GetCurrentTime() < sourceSeconds && m_AudioMedia->DecodeNextFrame(picture))
    {
    }
    for (const Tapped& t : tapped)
    {
        const uint32_t channels = t.track->audioFormat.mChannelsPerFrame;
        const double rate = t.track->audioFormat.mSampleRate;
        if (channels == 0 || rate <= 0.0)
            continue;
        dynamic_array<float> samples;
        samples.resize_uninitialized(size_t(rate) * channels * 4);
        if (!m_AudioMedia->ReadAudio(t.index, samples) || samples.empty())
            continue;
        const int64_t frames = int64_t(samples.size() / channels);
        std::vector<std::vector<float>> planar(channels, std::vector<float>(size_t(frames)));
        for (int64_t f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < channels; ++c)
                planar[c][size_t(f)] = samples[size_t(f) * channels + c];
        const CMTimeRange range = {CMTimeMakeWithSeconds(m_AudioPositions[t.index], int32_t(rate)), CMTimeMake(frames, int32_t(rate))};
        t.tap->Process(t.track->audioFormat, planar, frames, range);
        m_AudioPositions[t.index] += double(frames) / rate;
    }
}

CMTime AVPlayerItem::duration() const
{
    return m_Status == AVPlayerItemStatusReadyToPlay ? CMTimeMakeWithSeconds(CMTimeGetSeconds(m_Asset->duration()) / m_Scale, 1000000) : kCMTimeZero;
}

void AVPlayerItem::scaleTimeRange(CMTimeRange range, CMTime duration)
{
    const double seconds = CMTimeGetSeconds(duration);
    const double source = CMTimeGetSeconds(range.duration);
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
    return !m_Withheld && frame >= 0 && frame != m_LastFrame;
}

CVPixelBufferRef AVPlayerItemVideoOutput::copyPixelBufferForItemTime(CMTime itemTime)
{
    const int64_t frame = FrameAt(itemTime);
    if (m_Withheld || frame < 0 || m_Format != kCVPixelFormatType_32BGRA || m_Asset == nullptr)
        return nullptr;
    if (m_Media == nullptr)
    {
        m_Media = std::make_unique<VP8VideoMedia>();
        if (!OpenAssetMedia(*m_Media, *m_Asset))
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

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item)
{
    Kit().players.push_back(this);
    Attach(item);
    Prepare();
}

AVPlayer::~AVPlayer()
{
    Attach(nullptr);
    std::erase(Kit().players, this);
}

void AVPlayer::Attach(const std::shared_ptr<AVPlayerItem>& item)
{
    if (m_Item != nullptr && m_Item->m_Player == this)
        m_Item->m_Player = nullptr;
    m_Item = item;
    if (m_Item != nullptr)
    {
        m_Item->m_Player = this;
        m_Item->ResyncAudio();
    }
}

void AVPlayer::observeCurrentItem(std::function<void(bool)> observer, bool initial)
{
    m_ItemObserver = std::move(observer);
    if (initial && m_ItemObserver)
        m_ItemObserver(m_Item != nullptr);
}

void AVPlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item)
{
    Attach(item);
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
    if (m_Item != nullptr)
        m_Item->ResyncAudio();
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
    if (m_Item == nullptr)
        return;
    m_Item->RenderAudio(CMTimeGetSeconds(currentTime()) * m_Item->m_Scale, m_Rate != 0.0f);
    if (m_EndTold || m_Rate == 0.0f || m_Item->status() != AVPlayerItemStatusReadyToPlay)
        return;
    if (CMTimeCompare(currentTime(), m_Item->duration()) < 0)
        return;
    // The action at the end is a pause; the notification follows.
    m_EndTold = true;
    pause();
    NSNotificationCenter::defaultCenter().postNotification({AVPlayerItemDidPlayToEndTimeNotification, m_Item.get(), {}});
}

std::unique_ptr<AVAssetReader> AVAssetReader::assetReaderWithAsset(const std::shared_ptr<AVURLAsset>& asset, std::string* error)
{
    std::unique_ptr<AVAssetReader> reader(new AVAssetReader());
    reader->m_Media = std::make_unique<VP8VideoMedia>();
    if (asset == nullptr || !OpenAssetMedia(*reader->m_Media, *asset))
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
    {
        m_Error.localizedDescription = "Operation Stopped";
        m_Error.localizedFailureReason = m_HasOutput ? "The reader has already started reading." : "The reader has no output to read into.";
        return false;
    }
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

MTAudioProcessingTap::MTAudioProcessingTap(const MTAudioProcessingTapCallbacks& callbacks, uint32_t) : m_Callbacks(callbacks)
{
    if (m_Callbacks.init != nullptr)
        m_Callbacks.init(this, m_Callbacks.clientInfo, &m_Storage);
}

MTAudioProcessingTap::~MTAudioProcessingTap()
{
    if (m_Prepared && m_Callbacks.unprepare != nullptr)
        m_Callbacks.unprepare(this);
    if (m_Callbacks.finalize != nullptr)
        m_Callbacks.finalize(this);
}

int64_t MTAudioProcessingTap::Process(const AudioStreamBasicDescription& format, const std::vector<std::vector<float>>& channels, int64_t frames,
                                      CMTimeRange range)
{
    if (m_Callbacks.process == nullptr || format.mChannelsPerFrame == 0 || format.mChannelsPerFrame > AudioBufferList::kMaxBuffers)
        return 0;
    if (!m_Prepared && m_Callbacks.prepare != nullptr)
        m_Callbacks.prepare(this, kMaxFrames, &format);
    m_Prepared = true;
    // The platform's own buffers, which keep what the callback leaves in them.
    std::vector<std::vector<float>> output(format.mChannelsPerFrame, std::vector<float>(size_t(kMaxFrames)));
    int64_t left = 0;
    int64_t done = 0;
    do
    {
        const int64_t n = std::min(frames - done, kMaxFrames);
        m_Source.assign(format.mChannelsPerFrame, std::vector<float>(size_t(n)));
        for (uint32_t c = 0; c < format.mChannelsPerFrame && c < channels.size(); ++c)
            std::copy(channels[c].begin() + done, channels[c].begin() + done + n, m_Source[c].begin());
        m_SourceFrames = n;
        m_SourceRange = range;
        if ((range.start.flags & kCMTimeFlags_Valid) != 0 && format.mSampleRate > 0)
            m_SourceRange = {CMTimeMakeWithSeconds(CMTimeGetSeconds(range.start) + double(done) / format.mSampleRate, range.start.timescale),
                             CMTimeMake(n, int32_t(format.mSampleRate))};
        AudioBufferList list;
        list.mNumberBuffers = format.mChannelsPerFrame;
        for (uint32_t c = 0; c < list.mNumberBuffers; ++c)
            list.mBuffers[c] = {1, uint32_t(kMaxFrames * sizeof(float)), output[c].data()};
        int64_t framesOut = 0;
        MTAudioProcessingTapFlags flagsOut = 0;
        m_Callbacks.process(this, n, 0, &list, &framesOut, &flagsOut);
        left += framesOut;
        done += n;
    } while (done < frames);
    m_Source.clear();
    m_SourceFrames = 0;
    return left;
}

OSStatus MTAudioProcessingTap::GetSourceAudio(int64_t frames, AudioBufferList* list, MTAudioProcessingTapFlags* flags, CMTimeRange* range, int64_t* got)
{
    if (list == nullptr)
        return -50;   // paramErr
    const int64_t n = std::min(frames, m_SourceFrames);
    list->mNumberBuffers = std::min<uint32_t>(list->mNumberBuffers, uint32_t(m_Source.size()));
    for (uint32_t c = 0; c < list->mNumberBuffers; ++c)
    {
        const int64_t fit = std::min<int64_t>(n, list->mBuffers[c].mDataByteSize / sizeof(float));
        std::copy(m_Source[c].begin(), m_Source[c].begin() + fit, list->mBuffers[c].mData);
        list->mBuffers[c].mDataByteSize = uint32_t(fit * int64_t(sizeof(float)));
    }
    if (flags != nullptr)
        *flags = 0;
    if (range != nullptr)
        *range = m_SourceRange;
    if (got != nullptr)
        *got = n;
    return noErr;
}

OSStatus MTAudioProcessingTapCreate(const void*, const MTAudioProcessingTapCallbacks* callbacks, uint32_t flags, MTAudioProcessingTapShared* tapOut)
{
    if (callbacks == nullptr || tapOut == nullptr || callbacks->version != 0)
        return -50;
    *tapOut = std::make_shared<MTAudioProcessingTap>(*callbacks, flags);
    return noErr;
}

void* MTAudioProcessingTapGetStorage(MTAudioProcessingTapRef tap)
{
    return tap != nullptr ? tap->storage() : nullptr;
}

OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTapRef tap, int64_t numberFrames, AudioBufferList* bufferListInOut,
                                            MTAudioProcessingTapFlags* flagsOut, CMTimeRange* timeRangeOut, int64_t* numberFramesOut)
{
    return tap != nullptr ? tap->GetSourceAudio(numberFrames, bufferListInOut, flagsOut, timeRangeOut, numberFramesOut) : -50;
}

std::shared_ptr<AVMutableAudioMixInputParameters> AVMutableAudioMixInputParameters::audioMixInputParametersWithTrack(const AVAssetTrack* track)
{
    auto parameters = std::make_shared<AVMutableAudioMixInputParameters>();
    parameters->track = track;
    parameters->trackID = track != nullptr ? track->trackID : 0;
    return parameters;
}
