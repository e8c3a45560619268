#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/linux/player/HostFullScreenMovie.h"
#include "platform/linux/player/HostVideoView.h"
#include "platform/linux/player/PlayerGame.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/ZintraFullScreenVideo.h"

namespace
{
struct MoviePlayers
{
    std::vector<std::string> loaded;
    std::vector<class MoviePlayer*> live;
    bool playing = false;
    int resumes = 0;
    float width = 1920, height = 1080;
};

class MoviePlayer final : public FullScreenVideoHostPlayer
{
public:
    explicit MoviePlayer(MoviePlayers& players) : m_Players(players) { players.live.push_back(this); }
    ~MoviePlayer() override { std::erase(m_Players.live, this); }
    bool loadVideo(const std::string& url) override { return m_Players.loaded.push_back(url), true; }
    void playVideoPlayer() override { m_Players.playing = true; }
    void resume() override { ++m_Players.resumes; }
    void unloadPlayer() override { m_Players.playing = false; }
    float videoWidth() override { return m_Players.width; }
    float videoHeight() override { return m_Players.height; }
    double currentTime() override { return 0; }
    bool isPlaying() override { return m_Players.playing; }

private:
    MoviePlayers& m_Players;
};

class HostFullScreenMovieTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FullScreenVideoHost host;
        host.makePlayer = [this] { return std::make_unique<MoviePlayer>(players); };
        host.postToMainLoop = [this](std::function<void()> work) { loop.push_back(std::move(work)); };
        host.nowSeconds = [] { return 0.0; };
        host.pause = [this](int32_t pause) { paused = pause; };
        host.isPaused = [this] { return paused; };
        host.bundlePath = "/app";
        host.rootWidth = 2048;
        host.rootHeight = 1536;
        SetFullScreenVideoHost(host);
    }
    void TearDown() override
    {
        if (std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie())
            movie->finish();
        Turn();
        SetFullScreenVideoHost({});
    }
    // One turn of the main run loop.
    void Turn()
    {
        std::vector<std::function<void()>> work;
        work.swap(loop);
        for (std::function<void()>& step : work)
            step();
    }
    // Requests a movie and lets it load and become ready.
    void PlayReady(const char* path, int32_t controlMode, int32_t scalingMode)
    {
        const float black[4] = {0, 0, 0, 1};
        PlayHostFullScreenMovie(path, black, controlMode, scalingMode);
        Turn();
        ASSERT_FALSE(players.live.empty());
        players.live.back()->onPlayerReady();
    }

    MoviePlayers players;
    std::vector<std::function<void()>> loop;
    int32_t paused = 0;
};

TEST_F(HostFullScreenMovieTest, PathsOpenInsideTheBundleOrAsURLs)
{
    for (const char* path : {"intro.webm", "/Movies/a.webm", "http://example.test/b.webm"})
        PlayReady(path, 3, 1);
    EXPECT_EQ(players.loaded, (std::vector<std::string>{"file:///app/Data/Raw/intro.webm", "file:///app/Movies/a.webm", "http://example.test/b.webm"}));
}

// The plug-in's video with its touch catcher: a touch that begins over it is the video's for all
// its phases, also once the video is gone; one that began before it stays the game's.
TEST_F(HostFullScreenMovieTest, TheVideosViewsKeepTheTouchesThatBeganOnThem)
{
    UITouch early, caught;
    early.location = caught.location = {100, 700};
    EXPECT_FALSE(HostVideoTouch(early)) << "no video yet";
    FullScreenVideoPlay("cut.webm", 2, 1, nullptr, nullptr, "s", "e", 0, 0, 0, 1);
    Turn();
    ASSERT_FALSE(players.live.empty());
    players.live.back()->onPlayerReady();
    EXPECT_TRUE(HostVideoTouch(caught));
    early.phase = UITouchPhaseEnded;
    EXPECT_FALSE(HostVideoTouch(early));
    ZintraFullScreenVideo::current()->finish();
    caught.phase = UITouchPhaseEnded;
    EXPECT_TRUE(HostVideoTouch(caught)) << "its end does not reach the game either";
    EXPECT_FALSE(HostVideoTouch(caught)) << "and it is forgotten";
}

// The game's text overlays reach the view the host draws, in their places: one added before the
// plug-in's views lies under the skip button, one added later on top, also with the same text.
TEST_F(HostFullScreenMovieTest, TheTextOverlaysReachTheDrawnViewInTheirPlaces)
{
    double now = 0;
    FullScreenVideoHost host = GetFullScreenVideoHost();
    host.nowSeconds = [&now] { return now; };
    SetFullScreenVideoHost(host);
    FullScreenVideoPlay("cut.webm", 2, 1, nullptr, nullptr, "s", "e", 0, 0, 0, 1);
    VideoOverlayShowText("Demo");
    Turn();
    ASSERT_FALSE(players.live.empty());
    players.live.back()->onPlayerReady();
    VideoOverlayShowText("Demo");

    FullScreenVideoShownView view;
    ASSERT_TRUE(FullScreenVideoShown(view));
    ASSERT_EQ(view.overlays.size(), 2u);
    for (const FullScreenVideoShownView::TextOverlay& overlay : view.overlays)
    {
        EXPECT_EQ(overlay.text, "Demo");
        // 17 points: four characters of 10.2 and one line of 21, 15 in from the bottom-left.
        EXPECT_FLOAT_EQ(overlay.frame[0], 15);
        EXPECT_FLOAT_EQ(overlay.frame[1], 1536 - 15 - 21);
        EXPECT_FLOAT_EQ(overlay.frame[2], 41);
        EXPECT_FLOAT_EQ(overlay.color[0] + overlay.color[1] + overlay.color[2], 0) << "black";
    }
    using Layers = std::vector<VideoViewLayer>;
    const VideoViewLayer under{VideoViewLayer::kTextOverlay, 0}, over{VideoViewLayer::kTextOverlay, 1};
    EXPECT_EQ(VideoViewLayers(view), (Layers{under, over})) << "no touch yet: no skip button";

    UITouch touch;
    touch.location = {100, 700};
    ASSERT_TRUE(HostVideoTouch(touch));
    touch.phase = UITouchPhaseEnded;
    ASSERT_TRUE(HostVideoTouch(touch));
    now = 1.0;
    FullScreenVideoShownView shown;
    ASSERT_TRUE(FullScreenVideoShown(shown));
    EXPECT_EQ(VideoViewLayers(shown), (Layers{under, {VideoViewLayer::kSkipButton, 0}, over}));
    ZintraFullScreenVideo::current()->finish();
}

TEST_F(HostFullScreenMovieTest, ControlModesDecideControlsAndWhetherATouchEndsTheMovie)
{
    const struct
    {
        int32_t mode;
        bool controls, endsOnTouch;
    } cases[] = {{0, true, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases)
    {
        PlayReady("intro.webm", c.mode, 1);
        std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie();
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->videoViewController()->showsPlaybackControls, c.controls) << c.mode;
        EXPECT_TRUE(movie->videoViewController()->presented);
        UITouch touch;
        touch.location = {10, 10};
        EXPECT_FALSE(HostVideoTouch(touch)) << "the game still sees it";
        EXPECT_EQ(IsHostFullScreenMoviePlaying(), !c.endsOnTouch) << c.mode;
        EXPECT_EQ(paused, c.endsOnTouch ? 0 : 1) << c.mode;
        movie->finish();
        Turn();
    }
}

TEST_F(HostFullScreenMovieTest, ScalingModesPickTheGravityAndTheScreensAspectFills)
{
    const struct
    {
        int32_t mode;
        float width, height;
        const char* gravity;
    } cases[] = {
        {0, 1920, 1080, AVLayerVideoGravityResizeAspectFill}, {1, 1920, 1080, AVLayerVideoGravityResizeAspect},
        {2, 1920, 1080, AVLayerVideoGravityResizeAspectFill}, {3, 1920, 1080, AVLayerVideoGravityResize},
        {1, 1024, 768, AVLayerVideoGravityResizeAspectFill},   // the screen's own aspect
    };
    for (const auto& c : cases)
    {
        players.width = c.width, players.height = c.height;
        PlayReady("intro.webm", 3, c.mode);
        EXPECT_EQ(CurrentFullScreenMovie()->videoViewController()->videoGravity, c.gravity) << c.mode << " " << c.width;
    }
    EXPECT_TRUE(CheckScalingModeAspectFill(1920, 1080, 1920, 1080));
    EXPECT_FALSE(CheckScalingModeAspectFill(1920, 1080, 2048, 1536));
}

TEST_F(HostFullScreenMovieTest, TheEngineStaysPausedUntilTheMovieEndsAndANewRequestReplacesTheOld)
{
    const float black[4] = {0, 0, 0, 1};
    PlayHostFullScreenMovie("intro.webm", black, 3, 1);
    EXPECT_EQ(paused, 1);   // paused while nothing shows yet
    Turn();
    EXPECT_EQ(paused, 1);   // and while loading
    players.live.back()->onPlayerReady();
    std::shared_ptr<AVKitVideoPlayback> first = CurrentFullScreenMovie();
    std::vector<int32_t> pauses;
    FullScreenVideoHost host = GetFullScreenVideoHost();
    host.pause = [this, &pauses](int32_t pause) { pauses.push_back(pause), paused = pause; };
    SetFullScreenVideoHost(host);
    PlayHostFullScreenMovie("other.webm", black, 3, 1);
    EXPECT_EQ(pauses, (std::vector<int32_t>{0, 1}));   // the first ended, the second paused again
    EXPECT_EQ(first->videoViewController(), nullptr);
    EXPECT_NE(CurrentFullScreenMovie(), first);
    Turn();
    ASSERT_EQ(players.loaded.size(), 2u);
    // The end of the clip ends the movie and the pause.
    players.live.back()->onPlayerDidFinishPlayingVideo();
    EXPECT_FALSE(IsHostFullScreenMoviePlaying());
    EXPECT_EQ(paused, 0);
}

TEST_F(HostFullScreenMovieTest, AFailureBeforeReadyEndsTheMovie)
{
    const float black[4] = {0, 0, 0, 1};
    PlayHostFullScreenMovie("missing.webm", black, 0, 1);
    Turn();
    players.live.back()->onPlayerError("no such file");
    EXPECT_FALSE(IsHostFullScreenMoviePlaying());
    EXPECT_EQ(paused, 0);
}

TEST_F(HostFullScreenMovieTest, TryResumeResumesOnlyAStoppedCurrentMovie)
{
    HostFullScreenMovieTryResume();
    EXPECT_EQ(players.resumes, 0);
    PlayReady("intro.webm", 3, 1);
    HostFullScreenMovieTryResume();
    EXPECT_EQ(players.resumes, 0);   // playing
    players.playing = false;
    HostFullScreenMovieTryResume();
    EXPECT_EQ(players.resumes, 1);
}
}

namespace
{
TEST_F(HostFullScreenMovieTest, TheStatusBarIsHiddenExactlyWhenTheMoviesControlsAre)
{
    for (int32_t mode : {0, 1, 2, 3})
    {
        PlayReady("intro.webm", mode, 1);
        const AVPlayerViewController* controller = CurrentFullScreenMovie()->videoViewController();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->prefersStatusBarHidden(), mode >= 2) << mode;
        EXPECT_FALSE(controller->allowsPictureInPicturePlayback);
        // No application controller here: the root's orientations are every one.
        EXPECT_EQ(controller->supportedInterfaceOrientations(), 30u);
    }
}

TEST_F(HostFullScreenMovieTest, TheControllersDoneControlEndsTheMovie)
{
    PlayReady("intro.webm", 0, 1);
    ASSERT_EQ(paused, 1);
    std::shared_ptr<AVKitVideoPlayback> movie = CurrentFullScreenMovie();
    movie->videoViewController()->done();
    EXPECT_FALSE(IsHostFullScreenMoviePlaying());
    EXPECT_EQ(movie->videoViewController(), nullptr);
    EXPECT_EQ(paused, 0);
}
} // namespace
