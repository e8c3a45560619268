// AVFoundation, CoreMedia and MediaToolbox as far as the host's video players use them (the kit's
// names), over what Linux has. An asset is playable when it holds WebM with a VP8 video track: the
// engine's own media decodes its frames, which the outputs hand out as BGRA pixel buffers, and its
// Vorbis audio, which reaches the audio taps of the item's mix while the player plays. The bytes
// come from a file URL, from the resource loader's delegate for other schemes, or, for http and
// https, from a download through the engine's web requests (which keep to the host's network
// settings). Any other file loads and answers not playable, as on a device without the codec; a
// text that is no URL makes no asset. What the kit reports from its own threads on a device waits
// in the kit's queue until the host (or a test) pumps it; player time follows the host's clock.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
// The value times the multiplier on the same time scale; invalid stays invalid.
CMTime CMTimeMultiply(CMTime time, int32_t multiplier);

struct CMTimeRange
{
    CMTime start;
    CMTime duration;
};
CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration);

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

// Runs what the kit queued, from any thread; the host calls it once a turn of its run loop.
void AVFoundationPump();
// Tests: a download or other work of the kit's threads is still running.
bool AVFoundationIsBusy();
void AVFoundationSetClock(std::function<double()> seconds);
// The kit's present time in seconds (0 without a clock).
double AVFoundationClockSeconds();
// Tests: an http or https URL whose bytes the kit has without a download (empty drops it).
void AVFoundationScriptRemoteBytes(const std::string& url, std::vector<uint8_t> bytes);
// Tests: the next loads of the key fail this many times.
void AVFoundationScriptFailingKey(const std::string& key, int times);

struct AudioStreamBasicDescription
{
    double mSampleRate = 0;
    uint32_t mChannelsPerFrame = 0;
};

struct CGSize
{
    double width = 0, height = 0;
};

// A CFNumber of the kit here: one 32-bit integer.
struct CFNumber
{
    int32_t value = 0;
};
using CFNumberRef = const CFNumber*;

// The format of a video track's samples: media subtype, coded size and extensions.
inline constexpr const char* kCMFormatDescriptionExtension_Depth = "Depth";
struct CMFormatDescription
{
    OSType mediaSubType = 0;
    CGSize dimensions;
    std::map<std::string, CFNumber> extensions;
};
using CMFormatDescriptionRef = const CMFormatDescription*;
OSType CMFormatDescriptionGetMediaSubType(CMFormatDescriptionRef description);
// Null when the description has no such extension.
CFNumberRef CMFormatDescriptionGetExtension(CMFormatDescriptionRef description, const char* key);
// Pixels are square and the aperture is the whole picture here, so both flags change nothing.
CGSize CMVideoFormatDescriptionGetPresentationDimensions(CMFormatDescriptionRef description, bool usePixelAspectRatio, bool useCleanAperture);

struct AVAssetTrack
{
    int32_t trackID = 0;
    std::string mediaType;
    bool isPlayable = true;
    CGSize naturalSize;
    float nominalFrameRate = 0;
    float estimatedDataRate = 0;   // bits a second
    CMTimeRange timeRange;
    int32_t naturalTimeScale = 1000;
    // Video tracks have one, audio tracks none.
    std::vector<CMFormatDescription> formatDescriptions;
    std::string languageCode;
    // Audio tracks: the decodable format (the richest of its format descriptions).
    AudioStreamBasicDescription audioFormat;
};

// The bytes of a response that the kit keeps without a copy; the deallocator runs when it is done.
struct NSData
{
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    std::function<void()> deallocator;
    ~NSData()
    {
        if (deallocator)
            deallocator();
    }
};
using NSDataRef = std::shared_ptr<NSData>;

struct AVAssetResourceLoadingContentInformationRequest
{
    std::string contentType;
    int64_t contentLength = 0;
    bool byteRangeAccessSupported = false;
};

struct AVAssetResourceLoadingDataRequest
{
    int64_t requestedOffset = 0;
    int64_t requestedLength = 0;
};

// One request of the resource loader: the content information, a byte range, or both.
class AVAssetResourceLoadingRequest
{
public:
    AVAssetResourceLoadingRequest(std::string url, bool contentInformation, int64_t offset, int64_t length);
    const std::string& URL() const { return m_URL; }
    std::string scheme() const;
    AVAssetResourceLoadingContentInformationRequest* contentInformationRequest() { return m_HasInformation ? &m_Information : nullptr; }
    AVAssetResourceLoadingDataRequest* dataRequest() { return m_HasData ? &m_Data : nullptr; }
    // Bytes beyond what was asked are dropped.
    void respondWithData(NSDataRef data);
    bool isCancelled() const { return m_Cancelled; }
    void finishLoading() { m_Finished = true; }

    bool isFinished() const { return m_Finished; }
    const std::vector<uint8_t>& receivedBytes() const { return m_Received; }
    // Tests: the request counts as cancelled after this many responses.
    void cancelAfterResponses(int count) { m_CancelAfter = count; }

private:
    std::string m_URL;
    bool m_HasInformation;
    bool m_HasData;
    AVAssetResourceLoadingContentInformationRequest m_Information;
    AVAssetResourceLoadingDataRequest m_Data;
    std::vector<uint8_t> m_Received;
    bool m_Cancelled = false;
    bool m_Finished = false;
    int m_CancelAfter = -1;
    int m_Responses = 0;
};

class AVAssetResourceLoaderDelegate
{
public:
    virtual ~AVAssetResourceLoaderDelegate() = default;
    // Answered on the loader's queue (here: the thread that reads the asset).
    virtual bool shouldWaitForLoadingOfRequestedResource(AVAssetResourceLoadingRequest& request) = 0;
    virtual void didCancelLoadingRequest(AVAssetResourceLoadingRequest&) {}
};

class AVAssetResourceLoader
{
public:
    void setDelegate(AVAssetResourceLoaderDelegate* delegate);
    AVAssetResourceLoaderDelegate* delegate() const;
    // Asks the delegate; false when there is none or it does not serve the request.
    bool Load(AVAssetResourceLoadingRequest& request);

private:
    mutable std::mutex m_Lock;
    AVAssetResourceLoaderDelegate* m_Delegate = nullptr;
};

class VideoDataProvider;

inline constexpr const char* AVURLAssetPreferPreciseDurationAndTimingKey = "AVURLAssetPreferPreciseDurationAndTimingKey";

class AVURLAsset : public std::enable_shared_from_this<AVURLAsset>
{
public:
    // Options: AVURLAssetPreferPreciseDurationAndTimingKey. Durations and times are always exact
    // here, so the option is kept for whoever asks and changes nothing.
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::string& url, std::map<std::string, bool> options = {});
    bool preferPreciseDurationAndTiming() const;
    ~AVURLAsset();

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
    const std::shared_ptr<AVAssetResourceLoader>& resourceLoader() const { return m_ResourceLoader; }
    // The asset's bytes, read from the start; null when they cannot be reached.
    std::unique_ptr<VideoDataProvider> OpenData() const;

private:
    AVURLAsset(std::string url, std::map<std::string, bool> options);
    // Reads the tracks; false when the bytes cannot be reached.
    bool Load();
    void Finish(bool reached, std::vector<std::string> keys, std::function<void()> handler);

    std::string m_URL;
    std::map<std::string, bool> m_Options;
    std::string m_Path;
    bool m_Remote = false;
    std::shared_ptr<AVAssetResourceLoader> m_ResourceLoader = std::make_shared<AVAssetResourceLoader>();
    // A downloaded asset's bytes.
    std::shared_ptr<const std::vector<uint8_t>> m_Downloaded;
    bool m_Loaded = false;
    bool m_Playable = false;
    std::vector<AVAssetTrack> m_Tracks;
    double m_Duration = 0;
    std::vector<std::string> m_FailedKeys;
};

// Audio processing taps (MediaToolbox): the kit hands a tapped track's decoded samples to the
// tap's process callback, which takes them with MTAudioProcessingTapGetSourceAudio and leaves in
// the buffers what the platform's own output plays.
using OSStatus = int32_t;
inline constexpr OSStatus noErr = 0;

struct AudioBuffer
{
    uint32_t mNumberChannels = 1;
    uint32_t mDataByteSize = 0;
    float* mData = nullptr;
};

// Non-interleaved float: one buffer a channel.
struct AudioBufferList
{
    static constexpr uint32_t kMaxBuffers = 8;
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[kMaxBuffers];
};

class MTAudioProcessingTap;
using MTAudioProcessingTapRef = MTAudioProcessingTap*;
using MTAudioProcessingTapFlags = uint32_t;
inline constexpr uint32_t kMTAudioProcessingTapCreationFlag_PostEffects = 2;

struct MTAudioProcessingTapCallbacks
{
    int32_t version = 0;
    void* clientInfo = nullptr;
    void (*init)(MTAudioProcessingTapRef tap, void* clientInfo, void** tapStorageOut) = nullptr;
    void (*finalize)(MTAudioProcessingTapRef tap) = nullptr;
    void (*prepare)(MTAudioProcessingTapRef tap, int64_t maxFrames, const AudioStreamBasicDescription* processingFormat) = nullptr;
    void (*unprepare)(MTAudioProcessingTapRef tap) = nullptr;
    void (*process)(MTAudioProcessingTapRef tap, int64_t numberFrames, MTAudioProcessingTapFlags flags, AudioBufferList* bufferListInOut,
                    int64_t* numberFramesOut, MTAudioProcessingTapFlags* flagsOut) = nullptr;
};

class MTAudioProcessingTap
{
public:
    // The most frames one process call carries.
    static constexpr int64_t kMaxFrames = 4096;

    MTAudioProcessingTap(const MTAudioProcessingTapCallbacks& callbacks, uint32_t flags);
    ~MTAudioProcessingTap();
    MTAudioProcessingTap(const MTAudioProcessingTap&) = delete;
    MTAudioProcessingTap& operator=(const MTAudioProcessingTap&) = delete;
    void* storage() const { return m_Storage; }

    // The kit's side: the planar source audio of one process call, or none with an invalid range.
    // Answers the frames the callback left for the platform's output.
    int64_t Process(const AudioStreamBasicDescription& format, const std::vector<std::vector<float>>& channels, int64_t frames,
                    CMTimeRange range);
    OSStatus GetSourceAudio(int64_t frames, AudioBufferList* list, MTAudioProcessingTapFlags* flags, CMTimeRange* range, int64_t* got);

private:
    MTAudioProcessingTapCallbacks m_Callbacks;
    void* m_Storage = nullptr;
    bool m_Prepared = false;
    std::vector<std::vector<float>> m_Source;
    int64_t m_SourceFrames = 0;
    CMTimeRange m_SourceRange;
};
using MTAudioProcessingTapShared = std::shared_ptr<MTAudioProcessingTap>;
OSStatus MTAudioProcessingTapCreate(const void* allocator, const MTAudioProcessingTapCallbacks* callbacks, uint32_t flags,
                                    MTAudioProcessingTapShared* tapOut);
void* MTAudioProcessingTapGetStorage(MTAudioProcessingTapRef tap);
OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTapRef tap, int64_t numberFrames, AudioBufferList* bufferListInOut,
                                            MTAudioProcessingTapFlags* flagsOut, CMTimeRange* timeRangeOut, int64_t* numberFramesOut);

struct AVMutableAudioMixInputParameters
{
    static std::shared_ptr<AVMutableAudioMixInputParameters> audioMixInputParametersWithTrack(const AVAssetTrack* track);
    void setVolume(float value, CMTime) { volume = value; }
    void setAudioTapProcessor(MTAudioProcessingTapShared tap) { audioTapProcessor = std::move(tap); }

    const AVAssetTrack* track = nullptr;
    int32_t trackID = 0;
    float volume = 1.0f;
    MTAudioProcessingTapShared audioTapProcessor;
};

struct AVMutableAudioMix
{
    std::vector<std::shared_ptr<AVMutableAudioMixInputParameters>> inputParameters;
};

// An item's track: the asset's track and whether the player plays it.
struct AVPlayerItemTrack
{
    const AVAssetTrack* assetTrack = nullptr;
    bool enabled = true;
};

// Notifications of the kit, by name; an observer of an object hears only that object's, one of
// no object hears every one. Main thread: the kit posts from its queue (run by the pump).
struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo; // numbers as decimal text
};

class NSNotificationCenter
{
public:
    static NSNotificationCenter& defaultCenter();
    int32_t addObserverForName(const std::string& name, const void* object, std::function<void(const NSNotification&)> block);
    void removeObserver(int32_t token);
    // Every matching observer, in the order added; one removed meanwhile is skipped.
    void postNotification(const NSNotification& notification);

private:
    struct Observer
    {
        std::string name;
        const void* object;
        std::function<void(const NSNotification&)> block;
    };
    std::map<int32_t, Observer> m_Observers;
    int32_t m_NextToken = 1;
};

inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
inline constexpr const char* AVPlayerItemFailedToPlayToEndTimeNotification = "AVPlayerItemFailedToPlayToEndTimeNotification";
inline constexpr const char* AVPlayerItemFailedToPlayToEndTimeErrorKey = "AVPlayerItemFailedToPlayToEndTimeErrorKey";
inline constexpr const char* AVPlayerItemPlaybackStalledNotification = "AVPlayerItemPlaybackStalledNotification";
inline constexpr const char* AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
inline constexpr const char* AVAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
// Reason 2 of a route change: "the old device became unavailable".
inline constexpr int32_t AVAudioSessionRouteChangeReasonOldDeviceUnavailable = 2;
// Tests, and a host whose output device went: every observer hears it on the next pump.
void AVAudioSessionPostRouteChange(int32_t reason);

// The application's shared audio session: only whether it was made active is kept here.
class AVAudioSession
{
public:
    static AVAudioSession& sharedInstance();
    bool setActive(bool active)
    {
        m_Active = active;
        return true;
    }
    bool isActive() const { return m_Active; }

private:
    bool m_Active = false;
};

// An error as the kit reports one (its NSError, as far as the player reads it): the description
// and, when it has one, the reason it failed.
struct AVError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class AVPlayerItemVideoOutput;
class AVPlayer;
class VP8VideoMedia;

inline constexpr const char* AVAudioTimePitchAlgorithmVarispeed = "Varispeed";
inline constexpr const char* AVAudioTimePitchAlgorithmTimeDomain = "TimeDomain";

class AVPlayerItem
{
public:
    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset);
    ~AVPlayerItem();
    AVPlayerItem(const AVPlayerItem&) = delete;
    AVPlayerItem& operator=(const AVPlayerItem&) = delete;

    // An item over a time-scalable composition of the asset: scaling its whole range to a
    // duration makes it run that much faster (the stand-in of AVMutableComposition's
    // scaleTimeRange:toDuration:; the range is always the asset's whole range here).
    void scaleTimeRange(CMTimeRange range, CMTime duration);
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
    // Its notifications: played to the end, failed to play to the end (with the error's
    // description under AVPlayerItemFailedToPlayToEndTimeErrorKey) and playback stalled.
    // Tests: the kit posts the notification on the next pump, as a failing or starved stream would.
    void PostFailedToPlayToEnd(const std::string& error);
    void PostPlaybackStalled();

    std::vector<AVPlayerItemTrack>& tracks() { return m_Tracks; }
    void setAudioMix(std::shared_ptr<AVMutableAudioMix> mix);
    const std::shared_ptr<AVMutableAudioMix>& audioMix() const { return m_AudioMix; }
    // Stepping moves a paused player on by whole frames.
    bool canStepForward() const;
    void stepByCount(int64_t count);
    // How a rate other than 1 treats the pitch; the kit's audio here is only ever tapped at the
    // source rate, so the choice is kept and changes nothing.
    void setAudioTimePitchAlgorithm(const char* algorithm) { m_PitchAlgorithm = algorithm; }
    const std::string& audioTimePitchAlgorithm() const { return m_PitchAlgorithm; }

private:
    friend class AVPlayer;
    void SetStatus(AVPlayerItemStatus status);
    // The tapped tracks' audio from where the last call left off up to the source time.
    void RenderAudio(double sourceSeconds, bool playing);
    void ResyncAudio() { m_AudioResync = true; }

    std::shared_ptr<AVURLAsset> m_Asset;
    std::shared_ptr<AVPlayerItemVideoOutput> m_Output;
    double m_Scale = 1.0;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    std::string m_Error;
    std::function<void(AVPlayerItemStatus)> m_StatusObserver;
    std::vector<AVPlayerItemTrack> m_Tracks;
    std::shared_ptr<AVMutableAudioMix> m_AudioMix;
    std::string m_PitchAlgorithm;   // empty: the kit's default
    AVPlayer* m_Player = nullptr;
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
    // The audio decoder of the tapped tracks and what it delivered.
    std::unique_ptr<VP8VideoMedia> m_AudioMedia;
    std::vector<uint8_t> m_AudioPicture;
    std::vector<double> m_AudioPositions;
    bool m_AudioResync = true;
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
    // No screen but the device's own exists here; the flag is kept for its readers.
    void setAllowsExternalPlayback(bool allows) { m_AllowsExternalPlayback = allows; }
    bool allowsExternalPlayback() const { return m_AllowsExternalPlayback; }
    CMTime currentTime() const;
    void seekToTime(CMTime time);
    // The completion runs from the kit's queue with finished true.
    void seekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, std::function<void(bool finished)> completion);
    // Tests: the tolerances of the last seek.
    CMTime lastToleranceBefore, lastToleranceAfter;

    // Each pump: the tapped audio up to now, and the end of the item told once when the time
    // reaches its duration.
    void Tick();

private:
    friend class AVPlayerItem;
    void Prepare();
    void Attach(const std::shared_ptr<AVPlayerItem>& item);

    std::shared_ptr<AVPlayerItem> m_Item;
    std::function<void(bool)> m_ItemObserver;
    float m_Rate = 0;
    bool m_AllowsExternalPlayback = true;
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

// BGRA pixel buffers of the item's frames, in the item's (composition) time.
class AVPlayerItemVideoOutput
{
public:
    explicit AVPlayerItemVideoOutput(OSType pixelFormat);
    ~AVPlayerItemVideoOutput();
    bool hasNewPixelBufferForItemTime(CMTime itemTime);
    // Retained; null when the item has no frame there.
    CVPixelBufferRef copyPixelBufferForItemTime(CMTime itemTime);
    // Tests: while set no new frame arrives, as from a stream that stopped delivering.
    void SetFramesWithheld(bool withheld) { m_Withheld = withheld; }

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
    bool m_Withheld = false;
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
    // False, with error() saying why, when the output is missing or reading already began.
    bool startReading();
    void cancelReading() { m_Status = AVAssetReaderStatusCancelled; }
    AVAssetReaderStatus status() const { return m_Status; }
    const AVError& error() const { return m_Error; }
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
    AVError m_Error;
    bool m_HasOutput = false;
    int64_t m_SamplesRead = 0;
};
