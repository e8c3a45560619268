// The world's screens as drawn on OpenGL ES: the map's nodes, walker and panel, the HUD and the
// pause menu, each checked a few frames past the line the watcher prints for it (the results are
// WorldResultsTests.cpp's).
#include <array>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldScreensTest : public WorldPlayTest
{
protected:
    // The first map, its panel, then the level's HUD and the pause menu opened over it: one
    // play-through drawn for the suite's tests of them.
    static const DrawnScreens& FirstMapAndPauseMenu()
    {
        // The pause menu opens over a quarter second: five frames at this rate. The panel settles
        // one frame before the level's fade starts.
        static const DrawnScreens drawn = Draw("first-map", ThirdRate(CutInput("# Map 0, the pause menu opening", 45)),
                                               {{"map 0 0 0", 2}, {"panel 0 0 0", 1}, {"hud", 2}, {"ui PauseMenu", 7}});
        return drawn;
    }

    // The `index`th frame drawn for the screen.
    void Load(const DrawnScreens& drawn, const std::string& screen, size_t index = 0) { drawn.Load(screen, index, rgb, width, height); }
    int Count(std::array<int, 3> colour, int x0, int y0, int x1, int y1, int tolerance = 24) const
    {
        return CountColour(rgb, width, height, colour, x0, y0, x1, y1, tolerance);
    }

    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
};

// The second start plays on GL apart from the first map's run: a suite (and so a test process) of
// its own.
class WorldScreensSecondStartTest : public WorldScreensTest
{
};

// The art's colours: the open node's red face, the done node's gold, the locked node's grey, the walker's tunic and
// skin, the panel's dark blue text, the HUD labels' navy, the menus' brown text and the white of
// the button labels.
constexpr std::array<int, 3> kOpenNode{224, 69, 58}, kDoneNode{246, 195, 59}, kLockedNode{140, 144, 153}, kTunic{47, 125, 225}, kSkin{242, 194, 155}, kPanelText{32, 48, 96},
    kHudText{31, 41, 89}, kMenuText{89, 51, 25}, kLabel{255, 255, 255};

// The map's camera shows 20 units over the frame's 1334 pixels, centred on the page: the five
// nodes two units apart on the line two units up, the walker standing on the first; the panel
// over the top shows the first map's title and, with no run yet, no best time.
TEST_F(WorldScreensTest, TheMapShowsItsNodesTheWalkerAndThePanelItsTitleAndNoBestTime)
{
    const DrawnScreens& drawn = FirstMapAndPauseMenu();
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";

    Load(drawn, "map 0 0 0");
    const double unit = 1334.0 / 20.0;
    for (int node = 0; node < 5; ++node)
    {
        const int x = int(375 + (-4 + 2 * node) * unit), y = int(667 - 2 * unit);
        // The first map is open, the others locked.
        EXPECT_GE(Count(node == 0 ? kOpenNode : kLockedNode, x - 35, y - 25, x + 35, y + 25), 300) << "node " << node;
        EXPECT_LT(Count(node == 0 ? kLockedNode : kOpenNode, x - 35, y - 25, x + 35, y + 25, 12), 20) << "node " << node;
    }
    const int walkerX = int(375 - 4 * unit), walkerY = int(667 - 2.8 * unit);
    EXPECT_GE(Count(kTunic, walkerX - 40, walkerY - 40, walkerX + 60, walkerY + 40), 150) << "the walker's tunic";
    EXPECT_GE(Count(kSkin, walkerX - 40, walkerY - 60, walkerX + 60, walkerY + 40), 100) << "the walker's face";

    Load(drawn, "panel 0 0 0");
    // The title's band, and the best time's "--:--" right of the target after the separator.
    EXPECT_GE(Count(kPanelText, 200, 165, 550, 225), 800) << "the map's title, below the frame's top border";
    EXPECT_GE(Count(kPanelText, 480, 280, 640, 320), 140) << "the time";
    EXPECT_GE(Count(kPanelText, 560, 290, 640, 310), 20) << "the best time's dashes";
    EXPECT_LT(Count(kPanelText, 560, 285, 640, 315), 80) << "dashes only, no digits";
}

// Once the first map is finished, a second start with the same folders shows its node done (the
// gold face), the second open and the others still locked; picked again, the first map's panel
// shows the first run's time as its best where the first run showed "--:--".
TEST_F(WorldScreensSecondStartTest, ASecondStartShowsTheFinishedNodeDoneTheNextOpenAndTheBestTime)
{
    const std::string firstMap = CutInput("# Map 1", 60);
    for (const char* folders : {"done", "done-lines"})
    {
        const ProcessResult played = Play(folders, 100000, {}, firstMap);
        ASSERT_NE(played.out.find(" results 0 0 0\n"), std::string::npos) << played.out;
    }
    // The title and the cut-scene, then a tap on the first node (x -4, y 2 of the map: points 54, 266).
    const std::string pick = ThirdRate(TitleInput("pick", "@+60 touch 2 began 54 266\n@+3 touch 2 ended 54 266\n@+120 quit\n"));
    const DrawnScreens drawn = Draw("done", pick, {{"map 0 0 1", 2}, {"map 0 0 1", 40}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";

    Load(drawn, "map 0 0 1", 0);
    const double unit = 1334.0 / 20.0;
    const std::array<int, 3> faces[] = {kDoneNode, kOpenNode, kLockedNode, kLockedNode, kLockedNode};
    for (int node = 0; node < 5; ++node)
    {
        const int x = int(375 + (-4 + 2 * node) * unit), y = int(667 - 2 * unit);
        EXPECT_GE(Count(faces[node], x - 35, y - 25, x + 35, y + 25), 300) << "node " << node;
    }
    Load(drawn, "map 0 0 1", 1);
    EXPECT_GE(Count(kPanelText, 200, 165, 550, 225), 800) << "the first map's title";
    // Digits where the dashes stood: far more of the text's colour.
    EXPECT_GE(Count(kPanelText, 560, 285, 640, 315), 120) << "the best time";
}

// The finished first node, whose gems are all gathered, loops on its done look: on eight frames in
// a row it shows the same picture, never the open look between them.
TEST_F(WorldScreensSecondStartTest, AFinishedNodeKeepsItsDoneLookFrameAfterFrame)
{
    const ProcessResult first = Play("done-loop-lines", 100000, {}, CutInput("# Map 1", 60));
    ASSERT_NE(first.out.find(" results 0 0 0\n"), std::string::npos) << first.out;
    Play("done-loop", 100000, {}, CutInput("# Map 1", 60));
    const std::string pick = ThirdRate(TitleInput("loop-pick", "@+60 touch 2 began 54 266\n@+3 touch 2 ended 54 266\n@+120 quit\n"));
    std::vector<std::pair<std::string, int>> frames;
    for (int late = 20; late < 28; ++late)
        frames.emplace_back("map 0 0 1", late);
    const DrawnScreens drawn = Draw("done-loop", pick, frames);
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const double unit = 1334.0 / 20.0;
    const int x = int(375 - 4 * unit), y = int(667 - 2 * unit);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE(i);
        Load(drawn, "map 0 0 1", i);
        EXPECT_GE(Count(kDoneNode, x - 35, y - 25, x + 35, y + 25), 300) << "the done look";
        EXPECT_LT(Count(kOpenNode, x - 35, y - 25, x + 35, y + 25), 100) << "the open look";
    }
}

// In the first level: the HUD's labels, icons, gem count and time at the top, then the pause menu's title,
// its four labelled buttons and its two labelled switches once it has opened.
TEST_F(WorldScreensTest, TheLevelShowsTheHudAndThePauseMenuItsLabels)
{
    const DrawnScreens& drawn = FirstMapAndPauseMenu();
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";

    Load(drawn, "hud");
    EXPECT_GE(Count(kHudText, 20, 130, 200, 170), 120) << "Health";
    EXPECT_GE(Count(kHudText, 320, 130, 540, 175), 250) << "Time 0:00";
    EXPECT_GE(Count(kHudText, 350, 65, 540, 115), 250) << "Gems 0";
    EXPECT_GE(Count({224, 69, 58}, 20, 60, 220, 120, 40), 1500) << "the health icons";
    EXPECT_GE(Count({61, 139, 242}, 610, 60, 730, 180, 40), 1500) << "the pause button";

    Load(drawn, "ui PauseMenu");
    // The menu spans x 75 to 675 and y 267 to 1067; its rows from the top.
    const auto row = [](double lo, double hi) { return std::pair<int, int>{int(267 + (1 - hi) * 800), int(267 + (1 - lo) * 800)}; };
    EXPECT_GE(Count(kMenuText, 200, row(0.87, 0.97).first, 550, row(0.87, 0.97).second), 600) << "Paused";
    const std::pair<double, double> buttons[] = {{0.73, 0.85}, {0.59, 0.71}, {0.45, 0.57}, {0.31, 0.43}};
    const char* labels[] = {"Resume", "Retry", "World map", "Options"};
    for (int i = 0; i < 4; ++i)
    {
        const auto [top, bottom] = row(buttons[i].first, buttons[i].second);
        EXPECT_GE(Count(kLabel, 200, top + 20, 550, bottom - 10, 12), 150) << labels[i];
    }
    const std::pair<double, double> switches[] = {{0.17, 0.28}, {0.04, 0.15}};
    const char* names[] = {"Sound effects", "Subtitles"};
    for (int i = 0; i < 2; ++i)
    {
        const auto [top, bottom] = row(switches[i].first, switches[i].second);
        EXPECT_GE(Count(kMenuText, 120, top, 480, bottom), 350) << names[i];
    }
}

} // namespace
