// AVFoundation and CoreMedia as far as the host's own video player uses them (the kit's names),
// over what Linux has. An asset is playable when it is a WebM file with a VP8 video track: the
// engine's own media decodes its frames, which the asset reader hands out as BGRA pixel buffers;
// any other file loads and answers not playable, as on a device without the codec; a text that is
// no URL makes no asset. What the kit reports from its own threads on a device waits in the kit's
// queue until the host (or a test) pumps it; player time follows the clock the host installs.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/linux/avkit/NSURLPath.h"
#include "platform/linux/corevideo/CoreVideo.h"

struct CMTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};
inline constexpr uint32_t kCMTimeFlags_Valid = 1;
CMTime CMTimeMake(int64_t value, int32_t timescale);
CMTime CMTimeMakeWithSeconds(double seconds, int32_t preferredTimescale);
double CMTimeGetSeconds(CMTime time);
// -1, 0 or 1; invalid times are before all valid ones.
int32_t CMTimeCompare(CMTime a, CMTime b);
inline const CMTime kCMTimeZero = {0, 1, kCMTimeFlags_Valid, 0};

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

enum AVKeyValueStatus : int32_t
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
};

enum AVPlayerItemStatus : int32_t
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

enum AVAssetReaderStatus : int32_t
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

// Runs what the kit queued; the host calls it once a turn of its run loop.
void AVFoundationPump();
void AVFoundationSetClock(std::function<double()> seconds);
// Tests: the next loads of the key fail this many times.
void AVFoundationScriptFailingKey(const std::string& key, int times);

struct AVAssetTrack
{
    std::string mediaType;
    double naturalWidth = 0, naturalHeight = 0;
    float nominalFrameRate = 0;
    float estimatedDataRate = 0;   // bits a second
    double durationSeconds = 0;
    int32_t naturalTimeScale = 1000;
    std::string languageCode;
};

class AVURLAsset
{
public:
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::string& url);

    const std::string& URL() const { return m_URL; }
    bool isFileURL() const { return m_URL.rfind("file://", 0) == 0; }
    // The handler runs from the kit's queue once every key has loaded or failed.
    void loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler);
    AVKeyValueStatus statusOfValueForKey(const std::string& key, std::string* error) const;
    bool isPlayable() const { return m_Playable; }
    std::vector<const AVAssetTrack*> tracksWithMediaType(const char* mediaType) const;
    CMTime duration() const;
    // The file the URL names, empty for other URLs.
    const std::string& filePath() const { return m_Path; }

private:
    explicit AVURLAsset(std::string url) : m_URL(std::move(url)) {}
    void Load();

    std::string m_URL;
    std::string m_Path;
    bool m_Loaded = false;
    bool m_Playable = false;
    std::vector<AVAssetTrack> m_Tracks;
    double m_Duration = 0;
    std::vector<std::string> m_FailedKeys;
};

class AVPlayerItemVideoOutput;

class AVPlayerItem
{
public:
    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset)) {}

    // An item over a time-scalable composition of the asset: scaling its whole range to a
    // duration makes it run that much faster (the stand-in of AVMutableComposition's
    // scaleTimeRange:toDuration:).
    void scaleCompositionToDuration(double seconds);
    double compositionScale() const { return m_Scale; }
    void addOutput(std::shared_ptr<AVPlayerItemVideoOutput> output);
    void removeOutput() { m_Output.reset(); }

    const std::shared_ptr<AVURLAsset>& asset() const { return m_Asset; }
    AVPlayerItemStatus status() const { return m_Status; }
    const std::string& errorDescription() const { return m_Error; }
    CMTime duration() const;
    // Key-value observation of "status": with initial the observer hears the present value at once.
    void observeStatus(std::function<void(AVPlayerItemStatus)> observer, bool initial);
    void removeStatusObserver() { m_StatusObserver = nullptr; }
    // The did-play-to-end notification.
    std::function<void()> didPlayToEndTime;

private:
    friend class AVPlayer;
    void SetStatus(AVPlayerItemStatus status);

    std::shared_ptr<AVURLAsset> m_Asset;
    std::shared_ptr<AVPlayerItemVideoOutput> m_Output;
    double m_Scale = 1.0;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    std::string m_Error;
    std::function<void(AVPlayerItemStatus)> m_StatusObserver;
};

class AVPlayer
{
public:
    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item);
    ~AVPlayer();
    AVPlayer(const AVPlayer&) = delete;
    AVPlayer& operator=(const AVPlayer&) = delete;

    const std::shared_ptr<AVPlayerItem>& currentItem() const { return m_Item; }
    // Observation of "currentItem": the observer hears whether there is an item.
    void observeCurrentItem(std::function<void(bool hasItem)> observer, bool initial);
    void removeCurrentItemObserver() { m_ItemObserver = nullptr; }
    void replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item);

    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    float rate() const { return m_Rate; }
    void setRate(float rate);
    CMTime currentTime() const;
    void seekToTime(CMTime time);
    // The completion runs from the kit's queue with finished true.
    void seekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, std::function<void(bool finished)> completion);
    // Tests: the tolerances of the last seek.
    CMTime lastToleranceBefore, lastToleranceAfter;

    // Each pump: the end of the item is told once when the time reaches its duration.
    void Tick();

private:
    void Prepare();

    std::shared_ptr<AVPlayerItem> m_Item;
    std::function<void(bool)> m_ItemObserver;
    float m_Rate = 0;
    double m_BaseSeconds = 0;
    double m_ClockAtBase = 0;
    bool m_EndTold = false;
};

// One decoded frame of a track output: a BGRA pixel buffer and its presentation time.
struct CMSampleBuffer
{
    CVPixelBufferRef imageBuffer = nullptr;
    CMTime presentationTimeStamp;
    ~CMSampleBuffer() { CVPixelBufferRelease(imageBuffer); }
};
using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;
inline CVImageBufferRef CMSampleBufferGetImageBuffer(const CMSampleBufferRef& buffer) { return buffer ? buffer->imageBuffer : nullptr; }
inline CMTime CMSampleBufferGetPresentationTimeStamp(const CMSampleBufferRef& buffer) { return buffer ? buffer->presentationTimeStamp : CMTime(); }

class VP8VideoMedia;

// BGRA pixel buffers of the item's frames, in the item's (composition) time.
class AVPlayerItemVideoOutput
{
public:
    explicit AVPlayerItemVideoOutput(OSType pixelFormat);
    ~AVPlayerItemVideoOutput();
    bool hasNewPixelBufferForItemTime(CMTime itemTime);
    // Retained; null when the item has no frame there.
    CVPixelBufferRef copyPixelBufferForItemTime(CMTime itemTime);

private:
    friend class AVPlayerItem;
    int64_t FrameAt(CMTime itemTime) const;

    OSType m_Format;
    std::shared_ptr<AVURLAsset> m_Asset;
    double m_Scale = 1.0;
    double m_FrameRate = 0.0;
    std::unique_ptr<VP8VideoMedia> m_Media;
    std::vector<uint8_t> m_Rgba;
    int64_t m_LastFrame = -1;
};

// Reads the asset's first video track frame by frame, as 32-bit BGRA.
class AVAssetReader
{
public:
    // Null, with the error, when the asset's file cannot be read as a clip.
    static std::unique_ptr<AVAssetReader> assetReaderWithAsset(const std::shared_ptr<AVURLAsset>& asset, std::string* error);
    ~AVAssetReader();

    void setTimeRange(CMTime start, CMTime duration) { m_Start = start, m_Duration = duration; }
    // The track output with its pixel format; only 'BGRA' can be added.
    bool canAddOutput(OSType pixelFormat) const { return pixelFormat == kCVPixelFormatType_32BGRA; }
    void addOutput(OSType pixelFormat) { m_HasOutput = canAddOutput(pixelFormat); }
    bool startReading();
    void cancelReading() { m_Status = AVAssetReaderStatusCancelled; }
    AVAssetReaderStatus status() const { return m_Status; }
    // The next frame, or null at the end (the status becomes completed).
    CMSampleBufferRef copyNextSampleBuffer();
    // Frames handed out so far.
    int64_t samplesRead() const { return m_SamplesRead; }

private:
    AVAssetReader() = default;

    std::unique_ptr<VP8VideoMedia> m_Media;
    std::vector<uint8_t> m_Rgba;
    CMTime m_Start = kCMTimeZero;
    CMTime m_Duration;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    bool m_HasOutput = false;
    int64_t m_SamplesRead = 0;
};
