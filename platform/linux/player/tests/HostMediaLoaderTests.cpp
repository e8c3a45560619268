#include <unistd.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "platform/linux/player/HostMediaLoader.h"
#include "tools/video/VideoTestClipWriter.h"

namespace
{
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
    std::string backslashed = m_Path;
    backslashed.replace(backslashed.rfind('/'), 1, "\\");
    LogCapture log;
    ASSERT_TRUE(loader.OpenWithURL(backslashed.c_str()));
    Turns(4);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(loader.IsReady()) << "the file opened with slashes";
    EXPECT_TRUE(errors.empty());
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

TEST_F(HostMediaLoaderTest, SlicesOfFilesAndMissingTextsFailTheOpen)
{
    EXPECT_FALSE(loader.OpenWithFile(m_Path.c_str(), 10, 100));
    EXPECT_EQ(loader.GetStatus(), 2);
    HostMediaLoader empty(false);
    EXPECT_FALSE(empty.OpenWithURL(""));
}
}
