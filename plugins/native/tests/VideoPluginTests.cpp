#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include "platform/linux/input/UIKitInput.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/ZintraFullScreenVideo.h"
#include "plugins/native/tests/PluginTestSupport.h"

namespace
{
// A host player the test drives: it becomes ready or finishes when told.
struct ScriptedPlayers
{
    std::vector<FullScreenVideoHostPlayer*> made;
    std::vector<std::string> loaded;
    int32_t plays = 0;
    double time = 0;
    float width = 1920, height = 1080;
};

class ScriptedPlayer final : public FullScreenVideoHostPlayer
{
public:
    explicit ScriptedPlayer(ScriptedPlayers& players) : m_Players(players) { players.made.push_back(this); }
    ~ScriptedPlayer() override { std::erase(m_Players.made, this); }
    bool loadVideo(const std::string& url) override
    {
        m_Players.loaded.push_back(url);
        return true;
    }
    void playVideoPlayer() override { ++m_Players.plays; }
    void resume() override {}
    void unloadPlayer() override {}
    float videoWidth() override { return m_Players.width; }
    float videoHeight() override { return m_Players.height; }
    double currentTime() override { return m_Players.time; }
    bool isPlaying() override { return m_Players.plays > 0; }

private:
    ScriptedPlayers& m_Players;
};

class VideoPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordingAnswerSink();
        FullScreenVideoHost host;
        host.makePlayer = [this] { return std::make_unique<ScriptedPlayer>(players); };
        host.postToMainLoop = [this](std::function<void()> work) { loop.push_back(std::move(work)); };
        host.nowSeconds = [this] { return now; };
        host.pause = [this](int32_t pause) { paused = pause; };
        host.isPaused = [this] { return paused; };
        host.bundlePath = "/app bundle";
        host.rootWidth = 2000;
        host.rootHeight = 1000;
        SetFullScreenVideoHost(host);
    }
    void TearDown() override
    {
        if (auto video = ZintraFullScreenVideo::current())
            video->finish();
        SetFullScreenVideoHost({});
        SetPluginAnswerSink(nullptr);
    }

    void Turn()
    {
        std::vector<std::function<void()>> due;
        due.swap(loop);
        for (auto& work : due)
            work();
    }
    // A touch that begins and ends at the point.
    static void Tap(ZintraFullScreenVideo& video, float x, float y)
    {
        int touch = 0;
        video.touch(&touch, UITouchPhaseBegan, x, y);
        video.touch(&touch, UITouchPhaseEnded, x, y);
    }
    FullScreenVideoHostPlayer& Player()
    {
        EXPECT_FALSE(players.made.empty());
        return *players.made.back();
    }
    void Play(const char* path, int32_t mode, const char* subtitles, const char* image, const char* start, const char* end)
    {
        FullScreenVideoPlay(path, mode, 1, subtitles, image, start, end, 0, 0, 0, 1);
    }

    ScriptedPlayers players;
    std::vector<std::function<void()>> loop;
    double now = 0;
    int32_t paused = 0;
};

TEST_F(VideoPluginTest, AVideoAnswersStartWhenReadyAndEndWhenItEnds)
{
    Play("intro.webm", 0, nullptr, nullptr, "start", "end");
    EXPECT_TRUE(players.made.empty()) << "the views come on the next run-loop turn";
    Turn();
    ASSERT_EQ(players.loaded, std::vector<std::string>{"file:///app%20bundle/Data/Raw/intro.webm"});
    Player().onPlayerReady();
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"start"});
    const AVPlayerViewController* view = ZintraFullScreenVideo::current()->videoViewController();
    EXPECT_TRUE(view->presented);
    EXPECT_EQ(paused, 0);
    Turn();
    EXPECT_EQ(paused, 1) << "the engine pauses once the player view is on screen";
    EXPECT_EQ(view->videoGravity, AVLayerVideoGravityResizeAspect) << "16:9 is not the screen's 2:1";
    EXPECT_TRUE(view->showsPlaybackControls);
    Player().onPlayerDidFinishPlayingVideo();
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"end"});
    EXPECT_EQ(paused, 0) << "the engine runs again after the video";
    EXPECT_EQ(FullScreenVideoSkip(), 0);
    FullScreenVideoResume();
}

TEST_F(VideoPluginTest, DoneOnThePlayerViewsOwnControlsEndsTheVideo)
{
    Play("/abs/one.webm", 1, nullptr, nullptr, "s", "e");
    Turn();
    Player().onPlayerReady();
    Turn();
    ASSERT_EQ(paused, 1);
    TakeCallbackAnswers();
    // The view's own Done control, as the platform reports it.
    const_cast<AVPlayerViewController*>(ZintraFullScreenVideo::current()->videoViewController())->done();
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"e"});
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(ZintraFullScreenVideo::current());
}

TEST_F(VideoPluginTest, ASecondPlayEndsTheFirstBeforeTheNewOneStarts)
{
    Play("/abs/one.webm", 0, nullptr, nullptr, "s1", "e1");
    Turn();
    Player().onPlayerReady();
    Play("/abs/two.webm", 0, nullptr, nullptr, "s2", "e2");
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"s1", "e1"}));
    Turn();
    Player().onPlayerReady();
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"s2"});
    EXPECT_EQ(players.loaded.back(), "file:///abs/two.webm") << "an absolute path is taken as given, not under the bundle";
}

TEST_F(VideoPluginTest, FinishingBeforeReadyAnswersStartThenEndAndOnlyOnce)
{
    Play("a.webm", 0, nullptr, nullptr, "", "end");
    Turn();
    Player().onPlayerError("cannot decode");
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"", "end"})) << "an empty name is answered as it is";

    // No host player at all: the video still ends, start first.
    SetFullScreenVideoHost({});
    Play("a.webm", 0, nullptr, nullptr, "s", "e");
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"s", "e"}));
}

TEST_F(VideoPluginTest, TheSkipButtonShowsAfterATouchAndFadesAboutFivePointSevenSecondsLater)
{
    Play("a.webm", 2, nullptr, "short.png", "s", "e");
    Turn();
    Player().onPlayerReady();
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    const ZintraVideoSkipButton* button = video->skipButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->textButton) << "a 9-character image path gives the text button";
    EXPECT_EQ(button->title, "Skip");
    EXPECT_FALSE(video->videoViewController()->showsPlaybackControls);
    const ZintraVideoSkipButton::Frame frame = button->layout(2000, 1000);
    EXPECT_NEAR(frame.width, 120, 0.01);
    EXPECT_NEAR(frame.height, 60, 0.01);
    EXPECT_NEAR(frame.left, 1830, 0.01);
    EXPECT_NEAR(frame.top, 60, 0.01);

    now = 100;
    EXPECT_FALSE(button->isVisibleAt(now)) << "never shown without a touch";
    video->touchAction();
    now = 103;
    video->touchAction();
    EXPECT_TRUE(button->isVisibleAt(108.6));
    EXPECT_FALSE(button->isVisibleAt(108.71));
    now = 109;
    Tap(*video, 1850, 80);
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"s"}) << "a tap on the faded button only reveals it";
    now = 109.5;
    Tap(*video, 1850, 80);
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"e"});
}

// Touches as the host hands them on, phase by phase: the catcher acts as a touch ends, the
// button on a touch that begins on it shown and ends on it.
TEST_F(VideoPluginTest, TouchesActAsTheyEnd)
{
    Play("a.webm", 2, nullptr, "short.png", "s", "e");
    Turn();
    Player().onPlayerReady();
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    TakeCallbackAnswers();
    int first = 0, second = 0;
    now = 10;
    EXPECT_TRUE(video->touch(&first, UITouchPhaseBegan, 1850, 80)) << "the catcher takes every touch";
    video->touch(&first, UITouchPhaseMoved, 1000, 500);
    EXPECT_FALSE(video->skipButton()->isVisibleAt(10.1)) << "nothing before the touch ends";
    video->touch(&first, UITouchPhaseCancelled, 1000, 500);
    EXPECT_FALSE(video->skipButton()->isVisibleAt(10.1)) << "a cancelled touch reveals nothing";
    video->touch(&first, UITouchPhaseBegan, 1850, 80);
    video->touch(&first, UITouchPhaseEnded, 1850, 80);
    EXPECT_TRUE(video->skipButton()->isVisibleAt(10.1)) << "the first tap, on the hidden button, shows it";

    // On the shown button: the touch is the button's, and only touch-up inside skips.
    now = 11;
    video->touch(&second, UITouchPhaseBegan, 1949, 119);
    video->touch(&second, UITouchPhaseEnded, 1000, 500);
    video->touch(&second, UITouchPhaseBegan, 1829, 80);
    video->touch(&second, UITouchPhaseEnded, 1829, 80);
    video->touch(&second, UITouchPhaseBegan, 1850, 80);
    video->touch(&second, UITouchPhaseCancelled, 1850, 80);
    EXPECT_TRUE(TakeCallbackAnswers().empty()) << "ended beside it, left of it, cancelled";
    EXPECT_NEAR(video->skipButton()->lastTouch, 11, 1e-9) << "the touch just left of it is the catcher's";
    video->touch(&second, UITouchPhaseBegan, 1949, 119);
    now = 18;
    video->touch(&second, UITouchPhaseEnded, 1949, 119);
    EXPECT_EQ(TakeCallbackAnswers(), std::vector<std::string>{"e"}) << "ends on its bottom right corner, faded since it began";
}

TEST_F(VideoPluginTest, ASkipImageKeepsItsAspectAtTheButtonsHeight)
{
    // A PNG's header is all the button needs: 300 x 100 pixels.
    const std::string png = testing::TempDir() + "skip-button.png";
    const uint8_t header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 44, 0, 0, 0, 100};
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    const std::string notPng = testing::TempDir() + "skip-button.txt";
    std::ofstream(notPng) << "no picture in here";
    const struct
    {
        std::string path;
        bool textButton;
        float width;
    } cases[] = {{png, false, 180}, {notPng, true, 120}, {testing::TempDir() + "missing-skip.png", true, 120}};
    for (const auto& c : cases)
    {
        Play("a.webm", 2, nullptr, c.path.c_str(), "s", "e");
        Turn();
        Player().onPlayerReady();
        const ZintraVideoSkipButton* button = ZintraFullScreenVideo::current()->skipButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->textButton, c.textButton) << c.path;
        EXPECT_NEAR(button->layout(2000, 1000).width, c.width, 0.01) << c.path;
        EXPECT_NEAR(button->layout(2000, 1000).height, 60, 0.01) << c.path;
        ZintraFullScreenVideo::current()->finish();
        Turn();
        TakeCallbackAnswers();
    }
}

TEST_F(VideoPluginTest, SkipRevealsFirstThenEnds)
{
    Play("a.webm", 2, nullptr, nullptr, "s", "e");
    Turn();
    EXPECT_EQ(FullScreenVideoSkip(), 1);
    EXPECT_TRUE(TakeCallbackAnswers().empty());
    now += 1;
    EXPECT_EQ(FullScreenVideoSkip(), 1);
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"s", "e"})) << "finished before ready";
    EXPECT_EQ(FullScreenVideoSkip(), 0);
}

TEST_F(VideoPluginTest, PathsArePercentEncodedAndDecodedBack)
{
    const std::optional<std::string> url = ZintraFullScreenVideo::pathToUrl("/clips/a b#c?%d\xC3\xA9.webm");
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, "file:///app%20bundle/clips/a%20b%23c%3F%25d%C3%A9.webm");
    EXPECT_EQ(ZintraFullScreenVideo::filePathOfUrl(*url), "/app bundle/clips/a b#c?%d\xC3\xA9.webm");
    EXPECT_EQ(ZintraFullScreenVideo::filePathOfUrl("file:///x%zz%4"), "/x%zz%4") << "bad escapes stay as they are";
    EXPECT_EQ(ZintraFullScreenVideo::filePathOfUrl("http://host/x"), "");
    EXPECT_FALSE(ZintraFullScreenVideo::pathToUrl(""));
    EXPECT_EQ(ZintraFullScreenVideo::pathToUrl("/app bundle/Data/Raw/a.webm"), "file:///app%20bundle/Data/Raw/a.webm") << "a path inside the bundle";
    Play("", 0, nullptr, nullptr, "s", "e");
    Turn();
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"s", "e"})) << "a path giving no URL still answers start and end";
}

TEST_F(VideoPluginTest, SubtitlesNeedAPathOfThreeCharactersAndFollowThePlayer)
{
    Play("a.webm", 0, "ab", nullptr, "s", "e");
    Turn();
    Player().onPlayerReady();
    EXPECT_FALSE(ZintraFullScreenVideo::current()->hasSubtitles());

    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("cut " + std::to_string(getpid()) + ".srt");
    std::ofstream(file) << "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\n\n";
    // An absolute path outside the bundle, as the entry is given it.
    const std::string url = file.string();
    Play("b.webm", 0, url.c_str(), nullptr, "s2", "e2");
    Turn();
    Player().onPlayerReady();
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    ASSERT_TRUE(video->hasSubtitles());
    players.time = 1.5;
    EXPECT_EQ(video->subtitleText(), "Hello");
    EXPECT_GT(video->subtitleBox()->heightConstraint, 0.0f);
    players.time = 3.5;
    EXPECT_EQ(video->subtitleText(), "");
    EXPECT_EQ(video->subtitleBox()->heightConstraint, 0.0f) << "an empty line collapses the box";
    std::filesystem::remove(file);
}

TEST_F(VideoPluginTest, TheSubtitleBoxFitsEachLineAndSitsInTheBandBelowThePicture)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("fit " + std::to_string(getpid()) + ".srt");
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "word ";
    std::ofstream(file) << "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\n" << longLine << "\n\n";
    const std::string url = "file://" + file.string();
    // Bold 18 points: 11.16 a character, 22 a line.
    const struct
    {
        float videoWidth, videoHeight;
        double time;
        float height, width, bottom;
    } cases[] = {
        {2000, 500, 1.5, 27, 81, -111.5f},    // 250 points below a 4:1 picture: centred there
        {2000, 500, 3.5, 49, 2023, -100.5f},  // 199 characters wrap to 179 and 19: two lines
        {1920, 1080, 1.5, 27, 81, 0},         // the picture fills the height: no band
    };
    for (const auto& c : cases)
    {
        players.width = c.videoWidth, players.height = c.videoHeight;
        Play("b.webm", 0, url.c_str(), nullptr, "s", "e");
        Turn();
        Player().onPlayerReady();
        players.time = c.time;
        std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
        video->subtitleText();
        const ZintraVideoSubtitleParent* box = video->subtitleBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->heightConstraint, c.height) << c.time;
        EXPECT_FLOAT_EQ(box->widthConstraint, c.width) << c.time;
        EXPECT_FLOAT_EQ(box->bottomConstraint, c.bottom) << c.time;
        EXPECT_EQ(video->getContentParent()->subviews.back(), "subtitle box");
        video->finish();
        TakeCallbackAnswers();
    }
    std::filesystem::remove(file);
}

TEST_F(VideoPluginTest, AnOverlayAddedBeforeTheViewsLiesUnderTheTouchCatcherAndALaterOneOnTop)
{
    VideoOverlayShowText("dropped: no video");
    Play("a.webm", 2, nullptr, nullptr, "s", "e");
    VideoOverlayShowText("Hello");
    Turn();
    std::shared_ptr<ZintraFullScreenVideo> video = ZintraFullScreenVideo::current();
    VideoOverlayShowText("Two\nlines");
    EXPECT_EQ(video->getContentParent()->subviews,
              (std::vector<std::string>{"overlay Hello", "touch catcher", "skip button", "overlay Two\nlines"}));
    ASSERT_EQ(video->servedListeners().size(), 2u);
    // 17 points: 10.2 a character, 21 a line; 15 in from the bottom-left corner of 2000 x 1000.
    const auto* first = dynamic_cast<const MRDemoSupport*>(video->servedListeners()[0].get());
    const auto* second = dynamic_cast<const MRDemoSupport*>(video->servedListeners()[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->label.numberOfLines, 20);
    EXPECT_FLOAT_EQ(first->frame.left, 15);
    EXPECT_FLOAT_EQ(first->frame.width, 51);
    EXPECT_FLOAT_EQ(first->frame.top, 1000 - 15 - 21);
    EXPECT_FLOAT_EQ(second->frame.height, 42);
    EXPECT_FLOAT_EQ(second->frame.width, 51);
}

TEST(ZintraLabel, TextWrapsAtSpacesAndBreaksLongWords)
{
    ZintraLabel label;
    label.fontSize = 10;   // 6 points a character
    label.numberOfLines = 0;
    const struct
    {
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 60, {"one two", "three"}},
        {"abcdefghijklmnop", 60, {"abcdefghij", "klmnop"}},
        {"a\n\nb", 600, {"a", "", "b"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 12, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},   // characters, not bytes
    };
    for (const auto& c : cases)
    {
        label.text = c.text;
        EXPECT_EQ(label.WrapLines(c.width), c.lines) << c.text;
    }
    label.text = "one two three";
    label.numberOfLines = 1;
    EXPECT_FLOAT_EQ(label.sizeThatFits({60, 0}).height, 12);
    label.text.clear();
    EXPECT_FLOAT_EQ(label.sizeThatFits({60, 0}).width, 0);
}
} // namespace
