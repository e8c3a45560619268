#include <filesystem>
#include <unistd.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>
#include "platform/linux/avfoundation/AVFoundation.h"
#include "platform/linux/net/NetSettings.h"
#include "tests/support/NetTestServer.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
// Each test process writes its clips in a folder of its own: ctest runs the tests side by side.
std::string ProcessFolder()
{
    const std::string folder = testing::TempDir() + "media-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

class AVFoundationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AVFoundationSetClock([this] { return now; });
        // Frames 0-14 red, 15-29 blue.
        const VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
        m_Path = ProcessFolder() + "avfoundation-clip.webm";
        ASSERT_TRUE(WriteVideoTestClipFile(m_Path, options));
        std::FILE* other = std::fopen((ProcessFolder() + "avfoundation-clip.mp4").c_str(), "wb");
        std::fputs("not a clip of ours", other);
        std::fclose(other);
    }
    void TearDown() override
    {
        AVFoundationPump();
        AVFoundationSetClock(nullptr);
    }
    std::string Url(const char* name) const { return "file://" + ProcessFolder() + name; }

    double now = 0;
    std::string m_Path;
};

TEST_F(AVFoundationTest, WebMAssetsArePlayableAndOtherFilesLoadUnplayable)
{
    EXPECT_EQ(AVURLAsset::URLAssetWithURL("no url"), nullptr);
    std::shared_ptr<AVURLAsset> clip = AVURLAsset::URLAssetWithURL(Url("avfoundation-clip.webm"));
    std::shared_ptr<AVURLAsset> other = AVURLAsset::URLAssetWithURL(Url("avfoundation-clip.mp4"));
    std::shared_ptr<AVURLAsset> missing = AVURLAsset::URLAssetWithURL(Url("missing.webm"));
    int loaded = 0;
    for (const auto& asset : {clip, other, missing})
        asset->loadValuesAsynchronouslyForKeys({"tracks", "playable"}, [&loaded] { ++loaded; });
    EXPECT_EQ(loaded, 0);   // from the kit's queue
    AVFoundationPump();
    EXPECT_EQ(loaded, 3);
    EXPECT_TRUE(clip->isPlayable());
    EXPECT_FALSE(other->isPlayable());
    EXPECT_EQ(other->statusOfValueForKey("tracks", nullptr), AVKeyValueStatusLoaded);
    EXPECT_EQ(missing->statusOfValueForKey("tracks", nullptr), AVKeyValueStatusFailed);
    const std::vector<const AVAssetTrack*> video = clip->tracksWithMediaType(AVMediaTypeVideo);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]->naturalSize.width, 64);
    EXPECT_NEAR(video[0]->nominalFrameRate, 30.0f, 0.01f);
    EXPECT_NEAR(CMTimeGetSeconds(clip->duration()), 1.0, 0.01);
    // An opaque VP8 stream decodes to 4:2:2 pictures 24 bits deep, over the clip's whole time.
    ASSERT_EQ(video[0]->formatDescriptions.size(), 1u);
    const CMFormatDescriptionRef format = &video[0]->formatDescriptions[0];
    EXPECT_EQ(CMFormatDescriptionGetMediaSubType(format), kCVPixelFormatType_422YpCbCr8);
    ASSERT_NE(CMFormatDescriptionGetExtension(format, kCMFormatDescriptionExtension_Depth), nullptr);
    EXPECT_EQ(CMFormatDescriptionGetExtension(format, kCMFormatDescriptionExtension_Depth)->value, 24);
    EXPECT_EQ(CMFormatDescriptionGetExtension(format, "FullRangeVideo"), nullptr);
    EXPECT_EQ(CMVideoFormatDescriptionGetPresentationDimensions(format, false, false).width, 64);
    EXPECT_EQ(CMTimeCompare(video[0]->timeRange.start, kCMTimeZero), 0);
    EXPECT_EQ(CMTimeCompare(video[0]->timeRange.duration, clip->duration()), 0);
    EXPECT_TRUE(clip->tracksWithMediaType(AVMediaTypeAudio).empty() || clip->tracksWithMediaType(AVMediaTypeAudio)[0]->formatDescriptions.empty());
}

TEST_F(AVFoundationTest, PlayersBecomeReadyOnTheQueueAndEndOnTheClock)
{
    std::shared_ptr<AVURLAsset> clip = AVURLAsset::URLAssetWithURL(Url("avfoundation-clip.webm"));
    clip->loadValuesAsynchronouslyForKeys({"tracks"}, [] {});
    auto item = std::make_shared<AVPlayerItem>(clip);
    std::vector<AVPlayerItemStatus> statuses;
    item->observeStatus([&statuses](AVPlayerItemStatus status) { statuses.push_back(status); }, true);
    AVPlayer player(item);
    int ends = 0, otherEnds = 0;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    const int32_t observer = center.addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, item.get(), [&ends](const NSNotification&) { ++ends; });
    const int other = 0;
    const int32_t otherObserver =
        center.addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, &other, [&otherEnds](const NSNotification&) { ++otherEnds; });
    AVFoundationPump();
    EXPECT_EQ(statuses, (std::vector<AVPlayerItemStatus>{AVPlayerItemStatusUnknown, AVPlayerItemStatusReadyToPlay}));
    player.play();
    now = 0.5;
    EXPECT_NEAR(CMTimeGetSeconds(player.currentTime()), 0.5, 1e-6);
    AVFoundationPump();
    EXPECT_EQ(ends, 0);
    now = 2.0;
    AVFoundationPump();
    AVFoundationPump();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(otherEnds, 0) << "an observer of another item hears nothing";
    EXPECT_EQ(player.rate(), 0.0f);
    EXPECT_NEAR(CMTimeGetSeconds(player.currentTime()), 1.0, 0.01);
    center.removeObserver(observer);
    center.removeObserver(otherObserver);
}

TEST_F(AVFoundationTest, TheReaderHandsOutTheClipsColoursAsBGRA)
{
    std::shared_ptr<AVURLAsset> clip = AVURLAsset::URLAssetWithURL(Url("avfoundation-clip.webm"));
    clip->loadValuesAsynchronouslyForKeys({"tracks"}, [] {});
    std::unique_ptr<AVAssetReader> reader = AVAssetReader::assetReaderWithAsset(clip, nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->canAddOutput(kCVPixelFormatType_OneComponent16Half));
    reader->addOutput(kCVPixelFormatType_32BGRA);
    ASSERT_TRUE(reader->startReading());
    std::vector<std::vector<int>> centres;
    while (CMSampleBufferRef sample = reader->copyNextSampleBuffer())
    {
        CVPixelBufferRef pixels = CMSampleBufferGetImageBuffer(sample);
        ASSERT_EQ(CVPixelBufferGetPixelFormatType(pixels), kCVPixelFormatType_32BGRA);
        CVPixelBufferLockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
        const auto* row = static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(pixels)) + 32 * CVPixelBufferGetBytesPerRow(pixels);
        centres.push_back({row[32 * 4], row[32 * 4 + 1], row[32 * 4 + 2]});
        CVPixelBufferUnlockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
    }
    EXPECT_EQ(reader->status(), AVAssetReaderStatusCompleted);
    ASSERT_EQ(centres.size(), 30u);
    // Blue, green, red in memory: frame 5 is red, frame 20 blue (within the coding's tolerance).
    EXPECT_NEAR(centres[5][2], 255, 24);
    EXPECT_NEAR(centres[5][0], 0, 24);
    EXPECT_NEAR(centres[20][0], 255, 24);
    EXPECT_NEAR(centres[20][2], 0, 24);
}

// Pumps until the kit's threads and queue are done (a download), at most a few seconds.
bool PumpUntilIdle()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end)
    {
        AVFoundationPump();
        if (!AVFoundationIsBusy())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(AVFoundationTest, RemoteAssetsDownloadOnlyWhereTheNetworkSettingsAllow)
{
    NetTestServer server;
    NetTestServer::Options options;
    options.root = ProcessFolder();
    ASSERT_TRUE(server.Start(options));
    const struct
    {
        HostNetworkMode mode;
        std::string url;
        bool loads;
    } cases[] = {
        {HostNetworkMode::Loopback, server.GetBaseUrl() + "/avfoundation-clip.webm", true},
        {HostNetworkMode::Loopback, server.GetBaseUrl() + "/missing.webm", false},   // 404
        {HostNetworkMode::Off, server.GetBaseUrl() + "/avfoundation-clip.webm", false},
        {HostNetworkMode::Loopback, "http://192.0.2.1/avfoundation-clip.webm", false},   // plain http off the machine
    };
    for (const auto& c : cases)
    {
        SetHostNetworkMode(c.mode);
        std::shared_ptr<AVURLAsset> asset = AVURLAsset::URLAssetWithURL(c.url);
        ASSERT_NE(asset, nullptr);
        bool loaded = false;
        asset->loadValuesAsynchronouslyForKeys({"tracks", "playable"}, [&loaded] { loaded = true; });
        ASSERT_TRUE(PumpUntilIdle()) << c.url;
        EXPECT_TRUE(loaded) << c.url;
        EXPECT_EQ(asset->statusOfValueForKey("tracks", nullptr) == AVKeyValueStatusLoaded, c.loads) << c.url;
        EXPECT_EQ(asset->isPlayable(), c.loads) << c.url;
        if (!c.loads)
            continue;
        // The downloaded bytes decode like the file's.
        auto item = std::make_shared<AVPlayerItem>(asset);
        auto output = std::make_shared<AVPlayerItemVideoOutput>(kCVPixelFormatType_32BGRA);
        item->addOutput(output);
        CVPixelBufferRef pixels = output->copyPixelBufferForItemTime(CMTimeMakeWithSeconds(0.8, 1000));
        ASSERT_NE(pixels, nullptr);
        CVPixelBufferRelease(pixels);
    }
    SetHostNetworkMode(HostNetworkMode::Loopback);
    server.Stop();
}

TEST_F(AVFoundationTest, OtherSchemesReadTheirBytesFromTheResourceLoadersDelegate)
{
    // A delegate that serves the clip file in pieces of at most 1000 bytes a request.
    class PiecewiseDelegate final : public AVAssetResourceLoaderDelegate
    {
    public:
        explicit PiecewiseDelegate(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
        bool shouldWaitForLoadingOfRequestedResource(AVAssetResourceLoadingRequest& request) override
        {
            ++requests;
            if (request.scheme() != "clip")
                return false;
            if (AVAssetResourceLoadingContentInformationRequest* information = request.contentInformationRequest())
                information->contentLength = int64_t(m_Bytes.size());
            if (AVAssetResourceLoadingDataRequest* range = request.dataRequest())
            {
                const size_t offset = size_t(range->requestedOffset);
                const size_t length = std::min<size_t>({size_t(range->requestedLength), 1000, m_Bytes.size() - std::min(offset, m_Bytes.size())});
                auto data = std::make_shared<NSData>();
                data->bytes = m_Bytes.data() + offset;
                data->length = length;
                request.respondWithData(data);
            }
            request.finishLoading();
            return true;
        }
        int requests = 0;

    private:
        std::vector<uint8_t> m_Bytes;
    };
    std::FILE* file = std::fopen(m_Path.c_str(), "rb");
    std::vector<uint8_t> bytes(size_t(std::filesystem::file_size(m_Path)));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    PiecewiseDelegate delegate(bytes);

    std::shared_ptr<AVURLAsset> orphan = AVURLAsset::URLAssetWithURL("clip:///no-delegate.webm");
    orphan->loadValuesAsynchronouslyForKeys({"tracks"}, [] {});
    AVFoundationPump();
    EXPECT_EQ(orphan->statusOfValueForKey("tracks", nullptr), AVKeyValueStatusFailed) << "no delegate, no bytes";

    std::shared_ptr<AVURLAsset> asset = AVURLAsset::URLAssetWithURL("clip:///packed.webm");
    asset->resourceLoader()->setDelegate(&delegate);
    asset->loadValuesAsynchronouslyForKeys({"tracks", "playable"}, [] {});
    AVFoundationPump();
    EXPECT_TRUE(asset->isPlayable());
    EXPECT_GT(delegate.requests, int(bytes.size() / 1000)) << "ranges longer than a response are asked again";
    auto item = std::make_shared<AVPlayerItem>(asset);
    auto output = std::make_shared<AVPlayerItemVideoOutput>(kCVPixelFormatType_32BGRA);
    item->addOutput(output);
    CVPixelBufferRef pixels = output->copyPixelBufferForItemTime(CMTimeMakeWithSeconds(0.2, 1000));
    ASSERT_NE(pixels, nullptr);
    CVPixelBufferRelease(pixels);
    asset->resourceLoader()->setDelegate(nullptr);
}
}
