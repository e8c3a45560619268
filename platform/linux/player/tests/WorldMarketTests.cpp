// The first map's market: the hero talks to the keeper, the UI manager shows the market screen
// with the keeper's goods, a tile is picked, and the close button hands the screen back.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldMarketTest : public WorldPlayTest
{
protected:
    int Count(std::array<int, 3> colour, int x0, int y0, int x1, int y1, int tolerance = 24) const
    {
        return CountColour(rgb, width, height, colour, x0, y0, x1, y1, tolerance);
    }

    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
};

// Headless, the first map's screens go from the pause menu's pair to the market's: the keeper's
// talk opens the UI manager's market state (traced once, as the level's market family), its close
// button closes it, and the hero then walks on to the map's results.
TEST_F(WorldMarketTest, TheKeepersTalkOpensTheMarketAndItsCloseButtonClosesIt)
{
    const ProcessResult played = Play("market", 100000, {}, CutInput("# Map 1", 30));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    const std::vector<std::string> screens = Screens(played.out);
    const auto level = std::find(screens.begin(), screens.end(), "level 0 0 0");
    ASSERT_NE(level, screens.end()) << played.out;
    const std::vector<std::string> expected{"level 0 0 0", "hud", "ui PauseMenu", "ui Closed", "ui UnlockPanel", "ui Closed", "results 0 0 0"};
    EXPECT_EQ(std::vector<std::string>(level, level + std::min<std::ptrdiff_t>(std::distance(level, screens.end()), std::ptrdiff_t(expected.size()))), expected);

    const std::string span = LevelSpan(played.out, 0);
    const std::vector<std::string> traced = Lines(span, {"level-trace "});
    EXPECT_EQ(std::count_if(traced.begin(), traced.end(), [](const std::string& line) { return line.find(" market") != std::string::npos; }), 1) << span;
    // Between the pause menu's closing and the market's.
    const size_t market = span.find(" market\n");
    EXPECT_GT(market, span.find(" ui Closed\n")) << span;
    EXPECT_LT(market, span.rfind(" ui Closed\n")) << span;
}

// On OpenGL ES, two frames past the market's line: its title and the close button's label from the
// localisation table, every tile's price or owned mark in white under its icon, and no details
// while nothing is picked.
TEST_F(WorldMarketTest, TheMarketFrameShowsItsTitleTilesPricesAndCloseButton)
{
    const std::string input = ThirdRate(CutInput("# Map 0, the market's goods", 30));
    const ProcessResult lines = Play("market-frames-lines", 100000, {"--fixed-step", "20"}, input);
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines.out, m, std::regex("menu ([0-9]+) ui UnlockPanel\n"))) << lines.out;
    const int frame = std::stoi(m[1]) + 2;
    const std::string dir = s_Root + "/market-frames";
    const ProcessResult drawn = Play("market-frames", 100000, {"--fixed-step", "20", "--gfx", "gles3", "--dump-frames", dir, "--dump-frames-at", std::to_string(frame)}, input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_NE(drawn.out.find(m[0].str()), std::string::npos) << "drawing moves no frame\n" << drawn.out;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
    rgb = FramePixels(dir + name, width, height);
    ASSERT_EQ(width, 750u);
    ASSERT_EQ(height, 1334u);

    // The panel: 690 x 747 pixels in the middle of the frame. Tile i spans x 58 + 160 i to
    // 206 + 160 i and y 398 to 638, its price band y 556 to 624; the details' name y 682 to 761.
    constexpr std::array<int, 3> kMenuText{89, 51, 25}, kLabel{255, 255, 255};
    EXPECT_GE(Count(kMenuText, 64, 316, 478, 383), 600) << "Market";
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(Count(kLabel, 68 + 160 * i, 556, 198 + 160 * i, 624, 12), 150) << "tile " << i << "'s price or owned mark";
    EXPECT_GE(Count(kLabel, 202, 921, 547, 1018, 12), 300) << "Close";
    EXPECT_LT(Count(kMenuText, 58, 682, 451, 761), 50) << "no details before a pick";
}
// Back from the map after the pause menu's World map, E by the keeper opens the market as it did
// on the first entry: the press that asks the keeper is over before his talk opens the screen,
// whose navigation would otherwise take it for a press of the pause menu's Resume and close it.
TEST_F(WorldMarketTest, TheKeeperOpensTheMarketAfterAReturnFromTheMap)
{
    const std::string walk = "@+80 touch 5 began 360 333\n@+2 touch 5 ended 360 333\n@+50 touch 6 began 360 333\n@+2 touch 6 ended 360 333\n";
    const std::string talk = "@+100 key 101 down\n@+4 key 101 up\n";
    // The pause button, World map, the level panel's band again.
    const std::string input = StartInput("market-return", "@+58 touch 3 began 335 40\n@+2 touch 3 ended 335 40\n@+40 touch 4 began 187 330\n"
                                                          "@+2 touch 4 ended 187 330\n@+150 touch 2 began 187 130\n@+2 touch 2 ended 187 130\n" +
                                                              walk + talk + "@+100 quit\n");
    const ProcessResult played = Play("market-return", 100000, {}, input);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> screens = Screens(played.out);
    const std::vector<std::string> expected{"level 0 0 0", "hud", "ui PauseMenu", "ui Closed", "map 0 0 0", "panel 0 0 0", "level 0 0 0", "hud", "ui UnlockPanel"};
    const auto level = std::find(screens.begin(), screens.end(), "level 0 0 0");
    EXPECT_EQ(std::vector<std::string>(level, screens.end()), expected) << played.out;
}
} // namespace

