#include <unistd.h>
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/core/logging/LogCapture.h"
#include "platform/linux/player/HostMediaLoader.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
// The playback's side of the taps: per track enabled, routed to a provider (else direct), and the
// provider a created output got.
class RecordingAudioPlayback final : public AVFoundationAudioPlayback
{
public:
    std::vector<bool> enabled, possible;
    std::map<uint16_t, uint32_t> providers;
    int discards = 0;

    ~RecordingAudioPlayback() override
    {
        for (const auto& [track, id] : providers)
            AudioSampleProvider::Destroy(id);
    }
    bool IsAudioTrackEnabled(uint16_t track) const override { return track < enabled.size() && enabled[track]; }
    bool IsAudioTrackOutputPossible(uint16_t track) const override { return track < possible.size() && possible[track]; }
    bool CreateAudioTrackOutput(uint16_t track, uint16_t channels, uint32_t rate) override
    {
        providers[track] = AudioSampleProvider::Create(channels, rate);
        return providers[track] != 0;
    }
    uint32_t GetAudioTrackProviderID(uint16_t track) const override { return providers.count(track) ? providers.at(track) : 0; }
    void DiscardQueuedAudio() override { ++discards; }
};

// Each test process writes its clips in a folder of its own: ctest runs the tests side by side.
std::string LoaderClipFolder()
{
    const std::string folder = testing::TempDir() + "media-loader-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

class HostMediaLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AVFoundationSetClock([this] { return now; });
        // Frames 0-14 red, 15-29 blue.
        const VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
        std::filesystem::create_directories(LoaderClipFolder() + "loader");
        m_Path = LoaderClipFolder() + "loader/clip.webm";
        ASSERT_TRUE(WriteVideoTestClipFile(m_Path, options));
        ListenForErrors();
        loader.SetReadyCallback([](void* self) { ++static_cast<HostMediaLoaderTest*>(self)->ready; }, this);
        loader.SetReachedEndCallback([](void* self) { ++static_cast<HostMediaLoaderTest*>(self)->ends; }, this);
    }
    void TearDown() override
    {
        loader.Close();
        AVFoundationPump();
        AVFoundationScriptFailingKey("tracks", 0);
        AVFoundationSetClock(nullptr);
    }
    void ListenForErrors()
    {
        loader.SetErrorCallback([](void* self, const char* message) { static_cast<HostMediaLoaderTest*>(self)->errors.push_back(message); }, this);
    }
    // Turns of the kit and of the playback's update.
    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            AVFoundationPump();
            loader.UpdateQueueFlush();
        }
    }

    double now = 0;
    std::string m_Path;
    HostMediaLoader loader{false};
    std::vector<std::string> errors;
    int ready = 0, ends = 0;
};

TEST_F(HostMediaLoaderTest, TracksThatFailFiveTimesEndTheLoadAfterFourReopens)
{
    AVFoundationScriptFailingKey("tracks", 5);
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    Turns(8);
    EXPECT_EQ(loader.GetStatus(), 2);
    EXPECT_EQ(errors, std::vector<std::string>{"Player failed to load \"file://" + m_Path + "\""});
    EXPECT_EQ(ready, 0);

    // Four failures are retried away.
    loader.Close();
    errors.clear();
    ListenForErrors();
    AVFoundationScriptFailingKey("tracks", 4);
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    Turns(8);
    EXPECT_EQ(loader.GetStatus(), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(loader.IsReady());
}

TEST_F(HostMediaLoaderTest, BackslashesAreWarnedAboutOnceAndOpenedAsSlashes)
{
    std::ifstream file(m_Path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AVFoundationScriptRemoteBytes("http://127.0.0.1/clips/stream.webm", bytes);
    LogCapture log;
    ASSERT_TRUE(loader.OpenWithURL("http://127.0.0.1\\clips\\stream.webm"));
    Turns(4);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(loader.IsReady()) << "the stream opened with slashes";
    EXPECT_TRUE(errors.empty());
    AVFoundationScriptRemoteBytes("http://127.0.0.1/clips/stream.webm", {});
}

// A file is opened from the text as given (a backslash is part of a Linux file name), its URL
// escaping every byte a URL path cannot carry.
TEST_F(HostMediaLoaderTest, FilePathsAreOpenedAsGivenWithUnsafeBytesEscaped)
{
    const std::string folder = LoaderClipFolder() + "loader/";
    const std::string named = folder + "a b#c?\xC3\xA9\\d.webm";
    std::filesystem::copy_file(m_Path, named, std::filesystem::copy_options::overwrite_existing);
    {
        LogCapture log;
        ASSERT_TRUE(loader.OpenWithURL(named.c_str()));
        Turns(4);
        EXPECT_TRUE(loader.IsReady());
        EXPECT_TRUE(errors.empty());
    }
    loader.Close();
    ListenForErrors();
    AVFoundationScriptFailingKey("tracks", 5);
    LogCapture log;
    ASSERT_TRUE(loader.OpenWithURL(named.c_str()));
    Turns(8);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Player failed to load \"file://" + folder + "a%20b%23c%3F%C3%A9%5Cd.webm\"");
    std::filesystem::remove(named);
}

TEST_F(HostMediaLoaderTest, APlayAskedBeforeReadyStartsWhenReadyAndFramesComeInSourceTime)
{
    loader.SetLoop(true);   // before ready: no effect
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    loader.Play();
    EXPECT_TRUE(loader.IsPlaying());
    Turns(4);
    ASSERT_TRUE(loader.IsReady());
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(loader.GetLoop());
    EXPECT_EQ(loader.GetWidth(), 64u);
    EXPECT_NEAR(loader.GetFrameRate(), 30.0, 0.01);
    EXPECT_NEAR(loader.GetDuration(), 1.0, 0.01);
    EXPECT_EQ(loader.GetReadChunkSize(), 131072u);
    EXPECT_EQ(loader.GetPlayer()->rate(), 1.0f);
    // Precise timing asked for; the composition back at normal speed once the tracks are known,
    // with the pitch kept in the time domain.
    EXPECT_TRUE(loader.GetPlayerItem()->asset()->preferPreciseDurationAndTiming());
    EXPECT_DOUBLE_EQ(loader.GetPlayerItem()->compositionScale(), 1.0);
    EXPECT_EQ(loader.GetPlayerItem()->audioTimePitchAlgorithm(), AVAudioTimePitchAlgorithmTimeDomain);

    now = 0.8;
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 0.8, 1e-3);
    CVPixelBufferRef pixels = static_cast<CVPixelBufferRef>(loader.CopyPixelBufferForItemTime(loader.GetCurrentTime()));
    ASSERT_NE(pixels, nullptr);
    const auto* centre = static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(pixels)) + 32 * CVPixelBufferGetBytesPerRow(pixels) + 32 * 4;
    EXPECT_NEAR(centre[0], 255, 24);   // blue, in BGRA
    EXPECT_NEAR(centre[2], 0, 24);
    CVPixelBufferRelease(pixels);
    EXPECT_EQ(loader.CopyPixelBufferForItemTime(loader.GetCurrentTime()), nullptr) << "no new frame at the same time";

    // The end: the callback once, paused.
    now = 2.0;
    Turns(3);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(loader.IsPlaying());
}

TEST_F(HostMediaLoaderTest, AlphaIsKnownFromTheTracksPixelsOrFromSplitAlpha)
{
    VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
    options.alphaStream = true;
    const std::string alpha = LoaderClipFolder() + "loader/alpha.webm";
    ASSERT_TRUE(WriteVideoTestClipFile(alpha, options));
    ASSERT_TRUE(loader.OpenWithURL(alpha.c_str()));
    EXPECT_EQ(loader.GetPixelFormat(), 0) << "tracks not known yet";
    Turns(4);
    ASSERT_TRUE(loader.IsReady());
    EXPECT_EQ(loader.GetPixelFormat(), 1);
    loader.Close();
    EXPECT_EQ(loader.GetPixelFormat(), 0);

    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    Turns(4);
    ASSERT_TRUE(loader.IsReady());
    EXPECT_EQ(loader.GetPixelFormat(), 0) << "opaque pixels";
    // A split-alpha clip has alpha whatever its pixels, from the start.
    HostMediaLoader split(true);
    EXPECT_EQ(split.GetPixelFormat(), 1);
}

TEST_F(HostMediaLoaderTest, HighRatesScaleTheCompositionAndReverseSeeksAreLooseBehind)
{
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    Turns(4);
    loader.Play();
    Turns(2);
    now = 0.1;
    loader.SetPlaybackRate(3.0f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 4);
    EXPECT_FLOAT_EQ(loader.GetPlayer()->rate(), 0.75f);
    EXPECT_NEAR(loader.GetPlayerItem()->compositionScale(), 4.0, 1e-9) << "the composition runs four times as fast";
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 0.1, 1e-3) << "source time while the change is pending";
    Turns(2);
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 0.1, 1e-3);
    now = 0.2;
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 0.1 + 0.1 * 3.0, 1e-3);

    loader.SetPlaybackRate(-1.0f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    EXPECT_NEAR(CMTimeGetSeconds(loader.GetPlayer()->lastToleranceBefore), 0.5, 1e-6);
    EXPECT_NEAR(CMTimeGetSeconds(loader.GetPlayer()->lastToleranceAfter), 0.0, 1e-6);
}

TEST_F(HostMediaLoaderTest, MissingFilesAndTextsFailTheOpen)
{
    EXPECT_FALSE(loader.OpenWithFile((m_Path + ".missing").c_str(), 10, 100));
    EXPECT_EQ(loader.GetStatus(), 2);
    HostMediaLoader empty(false);
    EXPECT_FALSE(empty.OpenWithURL(""));
}

TEST_F(HostMediaLoaderTest, AClipInsideAFilePlaysThroughTheResourceLoader)
{
    VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
    options.leadingBytes = 1000, options.trailingBytes = 500;
    const std::string packed = LoaderClipFolder() + "loader/packed.bin";
    ASSERT_TRUE(WriteVideoTestClipFile(packed, options));
    const uint64_t clipSize = std::filesystem::file_size(packed) - 1500;
    ASSERT_TRUE(loader.OpenWithFile(packed.c_str(), 1000, clipSize));
    loader.Play();
    Turns(4);
    ASSERT_TRUE(loader.IsReady());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(loader.GetWidth(), 64u);
    now = 0.8;
    CVPixelBufferRef pixels = static_cast<CVPixelBufferRef>(loader.CopyPixelBufferForItemTime(loader.GetCurrentTime()));
    ASSERT_NE(pixels, nullptr);
    const auto* centre = static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(pixels)) + 32 * CVPixelBufferGetBytesPerRow(pixels) + 32 * 4;
    EXPECT_NEAR(centre[0], 255, 24);   // blue, in BGRA
    CVPixelBufferRelease(pixels);

    // The delegate serves only its own scheme; the kit asks it for content and ranges.
    AVAssetResourceLoadingRequest other("file:///x.webm", true, 0, 0);
    EXPECT_FALSE(loader.shouldWaitForLoadingOfRequestedResource(other));
    AVAssetResourceLoadingRequest information("vededuzure://" + packed, true, 0, 0);
    EXPECT_TRUE(loader.shouldWaitForLoadingOfRequestedResource(information));
    EXPECT_EQ(information.contentInformationRequest()->contentType, "public.mpeg-4");
    EXPECT_EQ(uint64_t(information.contentInformationRequest()->contentLength), clipSize);
    AVAssetResourceLoadingRequest past("vededuzure://" + packed, false, int64_t(clipSize), 16);
    EXPECT_FALSE(loader.shouldWaitForLoadingOfRequestedResource(past)) << "nothing past the clip's end";
    EXPECT_FALSE(past.isFinished());

    // A slice that holds no clip loads and fails as undecodable.
    loader.Close();
    ListenForErrors();
    ASSERT_TRUE(loader.OpenWithFile(packed.c_str(), 10, 100));
    Turns(4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error decoding vededuzure://", 0), 0u) << errors[0];
}

TEST_F(HostMediaLoaderTest, StallsResumeInPlaceAndFailuresToPlayToTheEndAreReported)
{
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    Turns(4);
    loader.Play();
    now = 0.4;
    LogCapture log;
    loader.GetPlayerItem()->PostPlaybackStalled();
    Turns(2);
    EXPECT_TRUE(log.HasMessage("Video playback stalled at 0.40s. Forcing resume.\n\nUnable to maintain real-time playback of clip."));
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 0.4, 1e-3);
    EXPECT_EQ(loader.GetPlayer()->rate(), 1.0f);

    loader.GetPlayerItem()->PostFailedToPlayToEnd("The network connection was lost.");
    Turns(1);
    EXPECT_EQ(errors, std::vector<std::string>{"Player failed to play to end \"file://" + m_Path + "\"\nThe network connection was lost."});
}

TEST_F(HostMediaLoaderTest, ALostAudioDeviceRestartsOnlyAPlayingVideo)
{
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    Turns(4);
    const struct
    {
        bool playing;
        int32_t reason;
        int restarts;
    } cases[] = {{true, AVAudioSessionRouteChangeReasonOldDeviceUnavailable, 1}, {true, 1, 0}, {false, AVAudioSessionRouteChangeReasonOldDeviceUnavailable, 0}};
    for (const auto& c : cases)
    {
        if (c.playing)
            loader.Play();
        else
            loader.Pause();
        LogCapture log;
        AVAudioSessionPostRouteChange(c.reason);
        Turns(2);
        EXPECT_EQ(int(log.HasMessage("Restarting video playback after audio device change")), c.restarts) << c.playing << c.reason;
        EXPECT_EQ(loader.GetPlayer()->rate(), c.playing ? 1.0f : 0.0f);
    }
}

TEST_F(HostMediaLoaderTest, APausedVideoStepsFrameByFrame)
{
    ASSERT_TRUE(loader.OpenWithURL(m_Path.c_str()));
    EXPECT_FALSE(loader.CanStep()) << "not before the item is ready";
    Turns(4);
    ASSERT_TRUE(loader.CanStep());
    loader.StepForward();
    loader.StepForward();
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 2.0 / 30.0, 1e-3);
    now = 5.0;
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 2.0 / 30.0, 1e-3) << "stepping leaves the player paused";
}

TEST_F(HostMediaLoaderTest, AStreamThatStopsDeliveringFramesIsReportedOnceUntilTheNextFrame)
{
    std::ifstream file(m_Path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string url = "http://127.0.0.1/stream.webm";
    AVFoundationScriptRemoteBytes(url, bytes);
    const struct
    {
        std::string url;
        size_t reports;
    } cases[] = {{url, 1}, {m_Path, 0}};   // a local file never starves
    for (const auto& c : cases)
    {
        loader.Close();
        errors.clear();
        ListenForErrors();
        ASSERT_TRUE(loader.OpenWithURL(c.url.c_str()));
        Turns(4);
        ASSERT_TRUE(loader.IsReady()) << c.url;
        now = 0;
        loader.Play();
        Turns(2);   // the play's seek completes
        loader.GetVideoOutput()->SetFramesWithheld(true);
        // The limit is max(2 / (30 x 1), 5) seconds without a frame.
        now = 4.9;
        EXPECT_EQ(loader.CopyPixelBufferForItemTime(loader.GetCurrentTime()), nullptr);
        EXPECT_TRUE(errors.empty());
        now = 5.1;
        loader.CopyPixelBufferForItemTime(loader.GetCurrentTime());
        now = 5.2;
        loader.CopyPixelBufferForItemTime(loader.GetCurrentTime());
        ASSERT_EQ(errors.size(), c.reports) << c.url;
        if (c.reports != 0)
        {
            EXPECT_EQ(errors[0], "Player having difficulty streaming video \"" + url + "\"");
        }
    }
    AVFoundationScriptRemoteBytes(url, {});
}

TEST_F(HostMediaLoaderTest, AFinishedSeekRestartsTheStreamingClock)
{
    std::ifstream file(m_Path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string url = "http://127.0.0.1/seek.webm";
    AVFoundationScriptRemoteBytes(url, bytes);
    ASSERT_TRUE(loader.OpenWithURL(url.c_str()));
    Turns(4);
    ASSERT_TRUE(loader.IsReady());
    loader.Play();
    Turns(2);
    loader.GetVideoOutput()->SetFramesWithheld(true);
    now = 4.9;
    loader.SeekTo(VideoMediaTime::FromSeconds(0.5, 600), false, nullptr, nullptr, VideoMediaTime::Zero(), VideoMediaTime::Zero());
    Turns(2);
    now = 9.8;
    loader.CopyPixelBufferForItemTime(loader.GetCurrentTime());
    EXPECT_TRUE(errors.empty()) << "4.9 s since the seek ended";
    now = 10.0;
    loader.CopyPixelBufferForItemTime(loader.GetCurrentTime());
    EXPECT_EQ(errors.size(), 1u);
    AVFoundationScriptRemoteBytes(url, {});
}

TEST_F(HostMediaLoaderTest, TappedTracksReachTheirProvidersAndDirectOnesTakeTheMixsVolume)
{
    VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
    for (uint64_t channels : {1u, 2u})
    {
        VideoTestAudioTrack track;
        track.codecId = "A_VORBIS", track.toneHz = 441.0, track.sampleRate = 22050.0, track.channels = channels;
        options.audioTracks.push_back(track);
    }
    const std::string toned = LoaderClipFolder() + "loader/tone.webm";
    ASSERT_TRUE(WriteVideoTestClipFile(toned, options));
    // The mono track goes to an AudioSource, the stereo one straight to the device.
    RecordingAudioPlayback playback;
    playback.enabled = {true, true};
    playback.possible = {true, false};
    loader.SetAudioPlayback(&playback);
    ASSERT_TRUE(loader.OpenWithURL(toned.c_str()));
    Turns(4);
    ASSERT_TRUE(loader.IsReady());
    EXPECT_EQ(loader.GetAudioTrackCount(), 2);
    EXPECT_EQ(loader.GetAudioChannelCount(0), 1);
    EXPECT_EQ(loader.GetAudioChannelCount(1), 2);
    EXPECT_EQ(loader.GetAudioSampleRate(0), 22050u);
    EXPECT_EQ(loader.GetAudioLanguageCode(1), "eng");
    ASSERT_NE(loader.GetAudioTracks().GetTap(0), nullptr);
    EXPECT_EQ(loader.GetAudioTracks().GetTap(1), nullptr);
    EXPECT_EQ(loader.GetAudioTracks().GetDirectTrackCount(), 2u);

    loader.Play();
    Turns(2);
    now = 0.5;
    Turns(1);
    std::shared_ptr<AudioSampleProvider> provider;
    ASSERT_TRUE(AudioSampleProvider::Acquire(playback.providers[0], provider));
    const uint32_t queued = provider->GetAvailableSampleFrameCount();
    EXPECT_GT(queued, uint32_t(0.3 * 22050));
    EXPECT_LT(queued, uint32_t(0.7 * 22050));
    std::vector<float> heard(queued);
    provider->ConsumeSampleFrames(heard.data(), queued);
    float peak = 0;
    for (float sample : heard)
        peak = std::max(peak, std::abs(sample));
    EXPECT_NEAR(peak, 0.5f, 0.1f) << "the tone, not silence";

    // A direct track's volume leaves the other track's tap in the mix.
    loader.SetDirectAudioVolume(0.5f, 1);
    loader.SetDirectAudioMute(true, 1);
    bool tapKept = false;
    float directVolume = -1;
    for (const auto& input : loader.GetPlayerItem()->audioMix()->inputParameters)
    {
        if (input->audioTapProcessor != nullptr)
            tapKept = true;
        else
            directVolume = input->volume;
    }
    EXPECT_TRUE(tapKept);
    EXPECT_EQ(directVolume, 0.0f);
    EXPECT_FLOAT_EQ(loader.GetDirectAudioVolume(1), 0.5f);

    // A seek drops what the providers hold; once stopped, the taps queue nothing more.
    const int discards = playback.discards;
    const VideoMediaTime zero = VideoMediaTime::Zero();
    loader.SeekTo(VideoMediaTime::FromSeconds(0.2, 1000), false, nullptr, nullptr, zero, zero);
    Turns(1);
    EXPECT_GT(playback.discards, discards);
    loader.StopOutput();
    const uint32_t stopped = provider->GetAvailableSampleFrameCount();
    now = 0.9;
    AVFoundationPump();
    EXPECT_EQ(provider->GetAvailableSampleFrameCount(), stopped);
    loader.Close();
}
}
