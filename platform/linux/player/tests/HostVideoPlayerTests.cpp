#include <filesystem>
#include <unistd.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/player/HostVideoPlayer.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
// Each test process writes its clips in a folder of its own: ctest runs the tests side by side.
std::string PlayerClipFolder()
{
    const std::string folder = testing::TempDir() + "media-player-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

class HostVideoPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AVFoundationSetClock([this] { return now; });
        // Frames 0-14 red, 15-29 blue.
        const VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
        ASSERT_TRUE(WriteVideoTestClipFile(PlayerClipFolder() + "host-player.webm", options));
        std::FILE* other = std::fopen((PlayerClipFolder() + "host-player.mp4").c_str(), "wb");
        std::fputs("not a clip of ours", other);
        std::fclose(other);
        player.onPlayerReady = [this] { ++ready; };
        player.onPlayerError = [this](const std::string& error) { errors.push_back(error); };
        player.onPlayerDidFinishPlayingVideo = [this] { ++finished; };
    }
    void TearDown() override
    {
        player.unloadPlayer();
        Turns(2);
        AVFoundationSetClock(nullptr);
    }
    std::string Url(const char* name) const { return "file://" + PlayerClipFolder() + name; }
    // Turns of the host loop: the kit's queue, then the main queue.
    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            HostVideoPlayer::TickAll();
            GetMainRunLoop().RunTurn();
        }
    }

    double now = 0;
    HostVideoPlayer player;
    int ready = 0, finished = 0;
    std::vector<std::string> errors;
};

TEST_F(HostVideoPlayerTest, NoURLNoAssetAndNoDelegateCall)
{
    EXPECT_FALSE(player.loadVideo("intro.webm"));
    Turns(3);
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostVideoPlayerTest, AnUnplayableAssetReportsOnceWithNoError)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(player.loadVideo(Url("host-player.mp4")));
    Turns(3);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[prepareAsset]Error: Item cannot be played\n"), std::string::npos);
    EXPECT_EQ(errors, std::vector<std::string>{"Item cannot be played"});
    EXPECT_EQ(ready, 0);
}

TEST_F(HostVideoPlayerTest, AStreamedURLPlaysButCannotPlayToATexture)
{
    std::FILE* file = std::fopen((PlayerClipFolder() + "host-player.webm").c_str(), "rb");
    std::vector<uint8_t> bytes(size_t(std::filesystem::file_size(PlayerClipFolder() + "host-player.webm")));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    const std::string url = "https://127.0.0.1/host-player.webm";
    AVFoundationScriptRemoteBytes(url, bytes);
    ASSERT_TRUE(player.loadVideo(url));
    Turns(4);
    ASSERT_EQ(ready, 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player.playToTexture());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[prepareReader]Error: non-file url. no video to texture.\n"), std::string::npos);
    EXPECT_EQ(errors, std::vector<std::string>{"non-file url. no video to texture."});
    player.playVideoPlayer();
    EXPECT_TRUE(player.isPlaying()) << "the kit's player still plays it";
    AVFoundationScriptRemoteBytes(url, {});
}

TEST_F(HostVideoPlayerTest, APlayerViewGetsThePlayerAndTheVolumeReachesEveryAudioTrack)
{
    VideoTestClipOptions options = RedThenBlueClipOptions(30, 15);
    for (int i = 0; i < 2; ++i)
    {
        VideoTestAudioTrack track;
        track.codecId = "A_VORBIS", track.toneHz = 441.0, track.sampleRate = 22050.0;
        options.audioTracks.push_back(track);
    }
    ASSERT_TRUE(WriteVideoTestClipFile(PlayerClipFolder() + "two-tracks.webm", options));
    VideoPlayerView view;
    EXPECT_FALSE(player.setAudioVolume(0.5f)) << "not before ready";
    EXPECT_FALSE(player.playToView(view));
    ASSERT_TRUE(player.loadVideo(Url("two-tracks.webm")));
    Turns(4);
    ASSERT_EQ(ready, 1);
    ASSERT_TRUE(player.playToView(view));
    EXPECT_EQ(view.player, player.player());
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(player.setAudioVolume(0.5f));
    const std::shared_ptr<AVMutableAudioMix>& mix = player.player()->currentItem()->audioMix();
    ASSERT_NE(mix, nullptr);
    ASSERT_EQ(mix->inputParameters.size(), 2u);
    for (const auto& input : mix->inputParameters)
        EXPECT_EQ(input->volume, 0.5f);
    EXPECT_NE(mix->inputParameters[0]->trackID, mix->inputParameters[1]->trackID);
}

TEST_F(HostVideoPlayerTest, EitherOrderOfTheNotificationsMakesOneReady)
{
    // A new player hears of its item before the item is ready; a reused one the other way round.
    ASSERT_TRUE(player.loadVideo(Url("host-player.webm")));
    Turns(4);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(player.videoWidth(), 64);
    EXPECT_NEAR(player.durationSeconds(), 1.0f, 0.01f);
    ASSERT_TRUE(player.loadVideo(Url("host-player.webm")));
    Turns(4);
    EXPECT_EQ(ready, 2);
}

TEST_F(HostVideoPlayerTest, FramesReachTheTextureOutputAtThePlayersTime)
{
    ASSERT_TRUE(player.loadVideo(Url("host-player.webm")));
    EXPECT_FALSE(player.playToTexture());   // not ready yet
    Turns(4);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    now = 0.2;
    player.curFrameTexture();
    const int64_t read = player.reader()->samplesRead();
    EXPECT_GT(read, 0);
    // The same time again reads nothing new.
    player.curFrameTexture();
    EXPECT_EQ(player.reader()->samplesRead(), read);
    const auto centre = [this] {
        CVPixelBufferRef pixels = player.videoSampling().cvImageBuffer;
        const auto* bytes = static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(pixels)) + 32 * CVPixelBufferGetBytesPerRow(pixels) + 32 * 4;
        return std::vector<int>{bytes[2], bytes[1], bytes[0]};
    };
    ASSERT_NE(player.videoSampling().cvImageBuffer, nullptr);
    std::vector<int> red = centre();
    EXPECT_NEAR(red[0], 255, 24);
    EXPECT_NEAR(red[2], 0, 24);
    now = 0.8;
    player.curFrameTexture();
    std::vector<int> blue = centre();
    EXPECT_NEAR(blue[2], 255, 24);
    EXPECT_NEAR(blue[0], 0, 24);
    // The end of the clip reaches the delegate once.
    now = 1.5;
    Turns(3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(HostVideoPlayer::CanPlayToTexture("https://example.test/a.mp4"));
}

// The full-screen video plug-in's play: the kit's player, with the file's pictures for the host's
// view at the player's time, and no texture cache made for them.
TEST_F(HostVideoPlayerTest, ThePlugInsPlayReadsTheFilesPicturesAtThePlayersTime)
{
    ASSERT_TRUE(player.loadVideo(Url("host-player.webm")));
    Turns(4);
    player.playVideoPlayer();
    ASSERT_TRUE(player.isPlaying());
    const auto red = [](CVPixelBufferRef pixels) { return static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(pixels))[2]; };
    now = 0.2;
    CVPixelBufferRef first = player.currentFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(red(first), 255, 24);
    EXPECT_EQ(player.videoSampling().cvTextureCache, nullptr);
    now = 0.8;
    CVPixelBufferRef later = player.currentFrame();
    ASSERT_NE(later, nullptr);
    EXPECT_NEAR(red(later), 0, 24);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostVideoPlayerTest, OnlyBGRAAndHalfFloatBuffersMakeTextures)
{
    CVPixelBufferRef packed = nullptr;
    ASSERT_EQ(CVPixelBufferCreate(nullptr, 8, 8, kCVPixelFormatType_422YpCbCr8, nullptr, &packed), kCVReturnSuccess);
    CMVideoSampling sampling;
    testing::internal::CaptureStdout();
    size_t width = 0, height = 0;
    EXPECT_EQ(CMVideoSampling_SampleBuffer(&sampling, packed, &width, &height), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMVideoSampling_SampleBuffer: unexpected pixel format '2vuy'\n");
    EXPECT_EQ(width, 8u);
    CMVideoSampling_Release(&sampling);
    CVPixelBufferRelease(packed);
}

TEST_F(HostVideoPlayerTest, AfterARouteChangeEveryTextureQueryRestartsAStoppedPlayer)
{
    ASSERT_TRUE(player.loadVideo(Url("host-player.webm")));
    Turns(4);
    ASSERT_TRUE(player.playToTexture());
    player.pause();
    HostVideoPlayer::AudioRouteChanged();
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    // The route change is never forgotten: the app's later pause is undone too.
    player.pause();
    now = 0.3;
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(HostVideoPlayerTest, TheNewPlayerKeepsToTheDeviceAndActivatesTheAudioSession)
{
    AVAudioSession::sharedInstance().setActive(false);
    ASSERT_TRUE(player.loadVideo(Url("host-player.webm")));
    Turns(4);
    ASSERT_NE(player.player(), nullptr);
    EXPECT_FALSE(player.player()->allowsExternalPlayback());
    EXPECT_TRUE(AVAudioSession::sharedInstance().isActive());
}
}
