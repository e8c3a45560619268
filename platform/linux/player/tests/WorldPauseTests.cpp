// The sample world's pause menu: Escape (the keyboard's pause key) opens it once and its Resume
// closes it, both with their sound; a second press asks whether to go back to the map; while it
// shows, the hero and the HUD's time stand; its Retry starts the level again with the HUD's gems
// at 0 and its World map goes back to the map.
// An arrow released while it shows is not held after it, and after a fall the HUD counts the
// gems anew.
#include <array>
#include <regex>
#include <string>
#include <tuple>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldPauseTest : public WorldPlayTest
{
protected:
    // The HUD's navy text.
    static constexpr std::array<int, 3> kHudText{31, 41, 89};
    // The pause menu's buttons, in points from the top left.
    // The art's click, the menus' sound.
    static constexpr uint32_t kClick = 311910498;
    static constexpr const char* kResume = "187 217";
    static constexpr const char* kRetry = "187 273";
    static constexpr const char* kWorldMap = "187 329";
    // The choice dialog's two answers.
    static constexpr const char* kYes = "118 383";
    static constexpr const char* kNo = "256 383";

    static std::string Tap(int id, const char* at, int after)
    {
        return "@+" + std::to_string(after) + " touch " + std::to_string(id) + " began " + at + "\n@+2 touch " + std::to_string(id) + " ended " + at + "\n";
    }
    static std::string Escape(int after) { return "@+" + std::to_string(after) + " key 27 down\n@+1 key 27 up\n"; }
    // A tap on the ground right of the hero walks him towards it.
    static std::string Walk(int after) { return Tap(5, "360 333", after); }

    // The frame of the first "menu F what" line at or after `from`; -1 without one.
    static int LineFrame(const std::string& out, const std::string& what, int from = 0)
    {
        const std::regex line("menu ([0-9]+) " + what + "\n");
        for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
            if (std::stoi((*it)[1]) >= from)
                return std::stoi((*it)[1]);
        return -1;
    }
    // The hero's printed positions ("X Y") by frame, in [from, to).
    static std::vector<std::pair<int, std::string>> HeroAt(const std::string& out, int from, int to)
    {
        std::vector<std::pair<int, std::string>> at;
        const std::regex line("hero at ([0-9]+) (\\S+ \\S+)\n");
        for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        {
            const int frame = std::stoi((*it)[1]);
            if (frame >= from && frame < to)
                at.emplace_back(frame, (*it)[2]);
        }
        return at;
    }
    // Pixels of the box that are the HUD's text colour in one frame and not in the other.
    static int TextDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width, int x0, int y0, int x1, int y1)
    {
        const auto text = [](const uint8_t* p) {
            return std::abs(p[0] - kHudText[0]) <= 24 && std::abs(p[1] - kHudText[1]) <= 24 && std::abs(p[2] - kHudText[2]) <= 24;
        };
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const size_t at = (size_t(y) * width + x) * 3;
                n += text(&a[at]) != text(&b[at]);
            }
        return n;
    }
    static void ExpectMenuButtons(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height)
    {
        // The menu spans y 267 to 1067 of the frame; its four buttons' white labels.
        const std::pair<double, double> buttons[] = {{0.73, 0.85}, {0.59, 0.71}, {0.45, 0.57}, {0.31, 0.43}};
        for (const auto& [lo, hi] : buttons)
            EXPECT_GE(CountColour(rgb, width, height, {255, 255, 255}, 200, int(267 + (1 - hi) * 800) + 20, 550, int(267 + (1 - lo) * 800) - 10, 12), 150)
                << "the button at " << lo;
    }
};

// The HUD's time digits and its gem count, in pixels of the 750 x 1334 frame.
constexpr int kTimeBox[] = {320, 130, 540, 175};
constexpr int kGemsBox[] = {350, 65, 540, 115};

// Opened by Escape (or the pad's pause) while the hero walks, the pause menu holds him for five
// seconds; a tap on Resume closes it, and he walks on.
TEST_F(WorldPauseTest, EscapeOpensThePauseMenuOnceAndTheHeroStandsUntilItCloses)
{
    const std::string pad = "@+5 pad 1 connect extended Pad\n";
    const std::tuple<const char*, std::string, std::string> ways[] = {{"escape", Escape(15), Tap(6, kResume, 300)},
                                                                      {"pad", pad + "@+10 pad 1 pause\n", Tap(6, kResume, 300)}};
    for (const auto& [name, opening, closing] : ways)
    {
        const ProcessResult played =
            Play(std::string("pause-") + name, 100000, {"--trace-sound"}, StartInput(std::string("pause-") + name, Walk(60) + opening + closing + "@+120 quit\n"));
        ASSERT_EQ(played.exitCode, 0) << played.err;
        const int opened = LineFrame(played.out, "ui PauseMenu"), closed = LineFrame(played.out, "ui Closed");
        ASSERT_GT(opened, 0) << name << "\n" << played.out;
        ASSERT_GT(closed, opened + 300) << name << ": open for five seconds, closed by Resume\n" << played.out;
        EXPECT_EQ(LineFrame(played.out, "ui PauseMenu", opened + 1), -1) << name << ": one opening";
        EXPECT_EQ(LineFrame(played.out, "results 0 0 0"), -1) << name;
        const auto held = HeroAt(played.out, opened + 1, closed);
        ASSERT_GE(held.size(), 4u) << name;
        for (const auto& [frame, at] : held)
            EXPECT_EQ(at, held.front().second) << name << ": frame " << frame;
        const auto after = HeroAt(played.out, closed + 20, closed + 120);
        ASSERT_FALSE(after.empty()) << name;
        EXPECT_NE(after.front().second, held.front().second) << name << ": he walks on";
        // The art's click: the map's panel asks for the level with it, the menu opens and closes with it.
        const std::string click = "PostEvent " + std::to_string(kClick) + " ";
        const size_t level = played.out.find(" level 0 0 0\n");
        EXPECT_LT(played.out.find(click + "Map(Clone)"), level) << name << ": the map's sound";
        int menuClicks = 0;
        for (size_t at = played.out.find(click + "UI(Clone)", level); at != std::string::npos; at = played.out.find(click + "UI(Clone)", at + 1))
            ++menuClicks;
        EXPECT_GE(menuClicks, 2) << name << ": the menu's sounds";
    }
}

// On GL: the open pause menu's frame shows its buttons, and the HUD's time does not move in the
// five seconds it stands open; once it has closed the time goes on.
TEST_F(WorldPauseTest, ThePauseMenuShowsItsButtonsAndHoldsTheHudsTime)
{
    // Played at a third of the rate: the menu stands open 100 frames, five seconds.
    const std::string input = ThirdRate(StartInput("pause-drawn", Walk(60) + Escape(15) + Tap(6, kResume, 300) + "@+210 quit\n"));
    const DrawnScreens drawn = Draw("pause-drawn", input, {{"ui PauseMenu", 7}, {"ui PauseMenu", 97}, {"ui Closed", 2}, {"ui Closed", 42}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    std::vector<uint8_t> open, late, closed, later;
    uint32_t width = 0, height = 0;
    drawn.Load("ui PauseMenu", 0, open, width, height);
    drawn.Load("ui PauseMenu", 1, late, width, height);
    drawn.Load("ui Closed", 0, closed, width, height);
    drawn.Load("ui Closed", 1, later, width, height);
    ExpectMenuButtons(open, width, height);
    EXPECT_GE(CountColour(open, width, height, kHudText, kTimeBox[0], kTimeBox[1], kTimeBox[2], kTimeBox[3]), 250) << "the HUD's time shows";
    EXPECT_EQ(TextDifference(open, late, width, kTimeBox[0], kTimeBox[1], kTimeBox[2], kTimeBox[3]), 0) << "the time stands";
    EXPECT_GT(TextDifference(closed, later, width, kTimeBox[0], kTimeBox[1], kTimeBox[2], kTimeBox[3]), 20) << "the time goes on";
}

// Retry, after the hero has picked the row of gems: the menu closes and the level starts again,
// the hero back at the start and, on GL, the HUD's gem count as it was when the level first showed.
TEST_F(WorldPauseTest, RetryClosesTheMenuAndStartsTheLevelAgainWithNoGems)
{
    // The walk starts once the HUD has shown its first count.
    const std::string walk = Walk(60) + Tap(6, "360 333", 50);
    const std::string input = StartInput("retry", walk + Escape(100) + Tap(7, kRetry, 30) + "@+240 quit\n");
    const ProcessResult played = Play("retry", 100000, {}, input);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find("level-trace F"), std::string::npos) << played.out;
    const int opened = LineFrame(played.out, "ui PauseMenu"), closed = LineFrame(played.out, "ui Closed");
    ASSERT_GT(opened, 0) << played.out;
    ASSERT_GT(closed, opened) << "the menu closes\n" << played.out;
    const auto restarted = HeroAt(played.out, closed + 30, closed + 200);
    ASSERT_FALSE(restarted.empty()) << played.out;
    EXPECT_EQ(restarted.front().second, "-6.00 0.51") << "the hero at the level's start";
    EXPECT_EQ(LineFrame(played.out, "results 0 0 0"), -1);

    const DrawnScreens drawn = Draw("retry-drawn", ThirdRate(input), {{"hud", 2}, {"ui PauseMenu", 7}, {"ui Closed", 40}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    std::vector<uint8_t> start, paused, again;
    uint32_t width = 0, height = 0;
    drawn.Load("hud", 0, start, width, height);
    drawn.Load("ui PauseMenu", 0, paused, width, height);
    drawn.Load("ui Closed", 0, again, width, height);
    EXPECT_GT(TextDifference(start, paused, width, kGemsBox[0], kGemsBox[1], kGemsBox[2], kGemsBox[3]), 20) << "gems picked before the retry";
    EXPECT_EQ(TextDifference(start, again, width, kGemsBox[0], kGemsBox[1], kGemsBox[2], kGemsBox[3]), 0) << "the count back at 0";
}

// World map leaves the level for the map, which shows the level's map picked again.
TEST_F(WorldPauseTest, WorldMapGoesBackToTheMap)
{
    const ProcessResult played = Play("world-map", 100000, {}, StartInput("world-map", Escape(60) + Tap(7, kWorldMap, 30) + "@+200 quit\n"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> screens = Screens(played.out);
    const std::vector<std::string> expected{"title", "cutscene", "map 0 0 0", "panel 0 0 0", "level 0 0 0", "hud", "ui PauseMenu", "ui Closed", "map 0 0 0", "panel 0 0 0"};
    EXPECT_EQ(screens, expected) << played.out;
}

// The pause key pressed again while the menu shows asks, in the choice dialog, whether to go
// back to the map. Yes closes the menu and goes back to the map through a reload of the start
// scene, which keeps the one director and title the game started with; no leaves the menu open
// until Resume.
TEST_F(WorldPauseTest, PausingAgainAsksAndYesGoesBackToTheMap)
{
    const std::string dialogSound = "PostEvent " + std::to_string(kClick) + " Dialog(Clone)";
    const ProcessResult played = Play("again-yes", 100000, {"--trace-sound"}, StartInput("again-yes", Escape(60) + Escape(30) + Tap(8, kYes, 30) + "@+200 quit\n"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> back{"title", "cutscene", "map 0 0 0", "panel 0 0 0", "level 0 0 0", "hud", "ui PauseMenu", "ui Closed", "map 0 0 0", "panel 0 0 0"};
    EXPECT_EQ(Screens(played.out), back) << played.out;
    EXPECT_NE(played.out.find(dialogSound), std::string::npos) << "the dialog opens\n" << played.out;
    EXPECT_NE(played.out.find("2 scenes loaded"), std::string::npos) << "the start scene reloaded\n" << played.out;
    const size_t startUp = played.out.find("Game start-up took");
    ASSERT_NE(startUp, std::string::npos) << played.out;
    EXPECT_EQ(played.out.find("Game start-up took", startUp + 1), std::string::npos) << "one director";
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;

    const ProcessResult kept = Play("again-no", 100000, {"--trace-sound"}, StartInput("again-no", Escape(60) + Escape(30) + Tap(8, kNo, 30) + Tap(9, kResume, 120) + "@+60 quit\n"));
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    const std::vector<std::string> expected{"title", "cutscene", "map 0 0 0", "panel 0 0 0", "level 0 0 0", "hud", "ui PauseMenu", "ui Closed"};
    EXPECT_EQ(Screens(kept.out), expected) << kept.out;
    EXPECT_NE(kept.out.find(dialogSound), std::string::npos) << kept.out;
    EXPECT_GE(LineFrame(kept.out, "ui Closed"), LineFrame(kept.out, "ui PauseMenu") + 180) << "open until Resume\n" << kept.out;
    EXPECT_NE(kept.out.find("1 scenes loaded"), std::string::npos) << kept.out;
}

// Escape while an arrow is held, as a window's keyboard pad gives it: the pause menu opens and
// the held direction moves its selection among its own buttons, never to a control elsewhere in
// the scene (the map's panel keeps a focus that is no UI rectangle).
TEST_F(WorldPauseTest, EscapeWithAnArrowHeldOpensTheMenuWithoutAnException)
{
    for (const auto& [key, x, y] : {std::tuple{276, -1, 0}, std::tuple{274, 0, -1}, std::tuple{275, 1, 0}, std::tuple{273, 0, 1}})
    {
        SCOPED_TRACE(key);
        const std::string stick = "pad 1 stick left " + std::to_string(x) + " " + std::to_string(y);
        const std::string input = StartInput("arrow-escape-" + std::to_string(key), "@+60 key " + std::to_string(key) + " down\n@+0 pad 1 connect extended Keyboard\n@+0 " +
                                                                                     stick + "\n" + Escape(20) + "@+30 key " + std::to_string(key) +
                                                                                     " up\n@+0 pad 1 stick left 0 0\n" + Tap(6, kResume, 40) + "@+30 quit\n");
        const ProcessResult played = Play("arrow-escape-" + std::to_string(key), 100000, {}, input);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
        EXPECT_GT(LineFrame(played.out, "ui PauseMenu"), 0) << played.out;
        EXPECT_GT(LineFrame(played.out, "ui Closed"), LineFrame(played.out, "ui PauseMenu")) << played.out;
    }
}
// The pause button or Escape, Retry, then space (the key and the keyboard pad's button, as a
// window gives it): the level starts again, space makes the hero jump in it, no menu is left
// open, and the pause button still opens the menu and Resume closes it.
TEST_F(WorldPauseTest, RetryThenSpacePlaysOnWithTheMenuClosed)
{
    const std::string space = "@+" + std::to_string(30 + kLevelFadeFrames) + " key 32 down\n@+0 pad 1 connect extended Keyboard\n@+0 pad 1 button a down\n@+2 key 32 up\n@+0 pad 1 button a up\n";
    for (const auto& [name, opening] : {std::pair<std::string, std::string>{"button", Tap(3, "335 40", 58)}, {"escape", Escape(58)}})
    {
        SCOPED_TRACE(name);
        const std::string input = StartInput("retry-space-" + name, opening + Tap(4, kRetry, 40) + space + Tap(5, "335 40", 60) + Tap(6, kResume, 40) + "@+30 quit\n");
        const ProcessResult played = Play("retry-space-" + name, 100000, {}, input);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        const std::vector<std::string> screens = Screens(played.out);
        const std::vector<std::string> expected{"title", "cutscene", "map 0 0 0", "panel 0 0 0", "level 0 0 0", "hud", "ui PauseMenu", "ui Closed", "ui PauseMenu", "ui Closed"};
        EXPECT_EQ(screens, expected) << played.out;
        const int retried = LineFrame(played.out, "ui Closed");
        std::smatch jump;
        ASSERT_TRUE(std::regex_search(played.out, jump, std::regex("\nhero jump ([0-9]+)\n"))) << played.out;
        EXPECT_GT(std::stoi(jump[1]), retried) << "the jump after the retry";
    }
}

// Right held, Escape, right released in the pause (the key and the keyboard pad's stick, as a
// window gives them), the pad's back button: once the menu has closed the hero stands where he
// stopped.
TEST_F(WorldPauseTest, AnArrowReleasedDuringThePauseIsNotHeldAfterIt)
{
    const std::string input = StartInput("arrow-release", "@+60 key 275 down\n@+0 pad 1 connect extended Keyboard\n@+0 pad 1 stick left 1 0\n" + Escape(30) +
                                                              "@+30 key 275 up\n@+0 pad 1 stick left 0 0\n@+30 pad 1 button b down\n@+2 pad 1 button b up\n@+250 quit\n");
    const ProcessResult played = Play("arrow-release", 100000, {}, input);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const int opened = LineFrame(played.out, "ui PauseMenu"), closed = LineFrame(played.out, "ui Closed");
    ASSERT_GT(opened, 0) << played.out;
    ASSERT_GT(closed, opened) << played.out;
    EXPECT_NE(HeroAt(played.out, opened, closed).front().second, "-6.00 0.51") << "he walked before the pause";
    const auto after = HeroAt(played.out, closed + 30, closed + 100000);
    ASSERT_GE(after.size(), 3u) << played.out;
    for (const auto& [frame, at] : after)
        EXPECT_EQ(at, after.front().second) << "frame " << frame;
}

// The hero walks over the row of gems, then left off the level's start and falls: the level
// starts again with the gems back on the ground and the HUD's count at 0, and it counts the gems
// he picks up again.
TEST_F(WorldPauseTest, AfterAFallTheHudCountsTheGemsCollectedSince)
{
    const std::string left = "@+60 key 276 down\n@+0 pad 1 connect extended Keyboard\n@+0 pad 1 stick left -1 0\n@+400 key 276 up\n@+0 pad 1 stick left 0 0\n";
    const std::string input = StartInput("fall", Walk(20) + Tap(6, "360 333", 50) + left + Tap(7, "360 333", 60) + Tap(8, "360 333", 60) + "@+200 quit\n");
    const ProcessResult played = Play("fall", 100000, {}, input);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::vector<int> counts;
    const std::regex line("hud gems [0-9]+ ([0-9]+)\n");
    for (std::sregex_iterator it(played.out.begin(), played.out.end(), line), end; it != end; ++it)
        counts.push_back(std::stoi((*it)[1]));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 0, 1, 2, 3})) << played.out;
    EXPECT_EQ(LineFrame(played.out, "ui PauseMenu"), -1) << "no menu: the fall restarts the level";
}
} // namespace
