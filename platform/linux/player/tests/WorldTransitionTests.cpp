// The sample world's changes of screen on OpenGL ES: the map's level panel leaves with the map,
// so it neither stands alone while the level loads nor shows over the level and its HUD, and the
// transition's cover hides every frame of a change between the old screen and the new.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldTransitionTest : public WorldPlayTest
{
protected:
    // Fractions of a frame's pixels (every fourth row and column) near the camera's sky and near
    // the parchment of the panels and the results.
    struct Look
    {
        double sky = 0, parchment = 0;
    };
    static Look LookOf(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height)
    {
        const auto near = [](const uint8_t* p, std::array<int, 3> c, int tolerance) {
            return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance && std::abs(p[2] - c[2]) <= tolerance;
        };
        int sky = 0, parchment = 0, n = 0;
        for (uint32_t y = 0; y < height; y += 4)
            for (uint32_t x = 0; x < width; x += 4, ++n)
            {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                sky += near(p, {115, 178, 242}, 24);
                parchment += near(p, {230, 221, 200}, 12);
            }
        return {double(sky) / n, double(parchment) / n};
    }
};

TEST_F(WorldTransitionTest, TheLevelPanelLeavesWithTheMap)
{
    const std::string input = ThirdRate(StartInput("transition", "@+90 quit\n"));
    const DrawnScreens drawn = Draw("transition", input, {{"panel 0 0 0", 1}, {"level 0 0 0", 0}, {"hud", 0}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    // The panel's cream face over the top of the frame.
    const auto panel = [](const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
        return CountColour(rgb, width, height, {238, 229, 207}, 150, 150, 600, 320, 12);
    };
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    drawn.Load("panel 0 0 0", 0, rgb, width, height);
    ASSERT_GE(panel(rgb, width, height), 5000) << "the panel over the map";
    drawn.Load("level 0 0 0", 0, rgb, width, height);
    EXPECT_LT(panel(rgb, width, height), 20) << "no panel as the level starts";
    drawn.Load("hud", 0, rgb, width, height);
    EXPECT_GE(CountColour(rgb, width, height, {31, 41, 89}, 350, 65, 540, 115), 250) << "the HUD's gem count";
    EXPECT_LT(panel(rgb, width, height), 20) << "no panel over the HUD";
}

// Every frame at 20 frames a second from the map's panel until the first level's HUD shows, and
// from the level's results until the next map's panel shows: a panel or the results never stand
// over a frame that is otherwise mostly sky (they leave under the cover, and the screen after shows
// once it is in place), and the sky alone shows on at most two frames in a row.
TEST_F(WorldTransitionTest, EveryFrameOfAChangeOfScreenIsCoveredOrShowsAWholeScreen)
{
    const std::string input = ThirdRate(CutInput("# Map 1", 300));
    const std::vector<std::pair<std::string, std::string>> changes{{"panel 0 0 0", "hud"}, {"results 0 0 0", "panel 0 0 1"}};
    std::vector<std::pair<std::string, int>> screens;
    for (const auto& [from, to] : changes)
    {
        screens.push_back({to, 0});
        for (int late = 0; late < 80; ++late)
            screens.push_back({from, late});
    }
    const DrawnScreens drawn = Draw("changes", input, screens);
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    for (const auto& [from, to] : changes)
    {
        SCOPED_TRACE(from + " to " + to);
        const int span = drawn.lines.at(to) - drawn.lines.at(from);
        ASSERT_GT(span, 5);
        ASSERT_LE(span, 80);
        int skyRun = 0, longestSkyRun = 0;
        for (int late = 0; late <= span; ++late)
        {
            std::vector<uint8_t> rgb;
            uint32_t width = 0, height = 0;
            drawn.Load(from, size_t(late), rgb, width, height);
            const Look look = LookOf(rgb, width, height);
            // What a panel leaves of the frame: a third of it sky on the map and in a level.
            if (look.parchment > 0.02)
            {
                EXPECT_LT(look.sky / (1 - look.parchment), 0.5) << "a panel over the sky, " << late << " frames past the line";
            }
            skyRun = look.sky > 0.9 ? skyRun + 1 : 0;
            longestSkyRun = std::max(longestSkyRun, skyRun);
        }
        EXPECT_LE(longestSkyRun, 2) << "frames of the sky alone in a row";
    }
}
} // namespace
