// The first level's painted tile section: the hero walks over it (its trace line, once, before
// the gems he meets after it), and on OpenGL ES its tiles show in their sheet's colours.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include "platform/linux/player/tests/WorldPlay.h"

class WorldTilesTest : public WorldPlayTest
{
};

// Two taps right of the hero walk him from the start over the section to the first gem.
TEST_F(WorldTilesTest, TheHeroWalksOverTheTileSectionBeforeTheGems)
{
    const ProcessResult played = Play("tiles-walk", 100000, {},
                                      StartInput("tiles-walk", "@+40 touch 5 began 360 333\n@+2 touch 5 ended 360 333\n"
                                                               "@+50 touch 6 began 360 333\n@+2 touch 6 ended 360 333\n@+150 quit\n"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> traces = Lines(played.out, {"level-trace "});
    const std::regex tiles("level-trace F[0-9]+ tiles");
    const auto first = std::find_if(traces.begin(), traces.end(), [&](const std::string& l) { return std::regex_match(l, tiles); });
    ASSERT_NE(first, traces.end()) << played.out;
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(), [&](const std::string& l) { return std::regex_match(l, tiles); }), 1) << played.out;
    const auto gem = std::find_if(traces.begin(), traces.end(), [](const std::string& l) { return l.find(" collectible") != std::string::npos; });
    EXPECT_LT(first - traces.begin(), gem - traces.begin()) << played.out;
}

// As the level shows at its start the section lies right of the hero: its brick and its grass tops in their
// sheet's colours, in the lower half of the frame where the ground is. GL draws every frame, so
// the start runs at a third of its frame rate (--fixed-step 20, every offset divided by three).
TEST_F(WorldTilesTest, TheTileSectionShowsItsTilesColoursOnGles)
{
    std::istringstream in(ReadFile(StartInput("tiles-frame", "@+120 quit\n")));
    std::ostringstream third;
    const std::regex offset("@\\+([0-9]+) (.*)");
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        third << (std::regex_match(line, m, offset) ? "@+" + std::to_string(std::max(1, (std::stoi(m[1]) + 1) / 3)) + " " + m[2].str() : line) << "\n";
    }
    const std::string input = s_Root + "/tiles-frame.third";
    std::ofstream(input) << third.str();
    const ProcessResult headless = Play("tiles-lines", 100000, {"--fixed-step", "20"}, input);
    // Once the transition has uncovered the level, which its HUD line tells.
    std::smatch level;
    ASSERT_TRUE(std::regex_search(headless.out, level, std::regex("menu ([0-9]+) hud\n"))) << headless.out;
    const std::string frame = std::to_string(std::stoi(level[1]) + 2);
    const std::string at = s_Root + "/tiles-frame";
    const ProcessResult drawn = Play("tiles-frame", 100000, {"--fixed-step", "20", "--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", frame}, input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = FramePixels(at + "/frame-" + std::string(6 - frame.size(), '0') + frame + ".png", width, height);
    ASSERT_FALSE(rgb.empty()) << frame;
    struct Colour
    {
        const char* name;
        int r, g, b;
        int64_t above = 0, below = 0;
    };
    Colour colours[] = {{"brick", 0xB5, 0x53, 0x3C}, {"grass top", 0x5C, 0xBF, 0x3C}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            for (Colour& c : colours)
                if (std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8)
                    ++(y < height / 2 ? c.above : c.below);
        }
    // Three brick tiles and the grass bands of five tops, tiles of about 64 pixels a side.
    EXPECT_GT(colours[0].below, 3000) << colours[0].name << " " << colours[0].above << " " << colours[0].below;
    EXPECT_EQ(colours[0].above, 0) << colours[0].name << " " << colours[0].above << " " << colours[0].below;
    EXPECT_GT(colours[1].below, 2000) << colours[1].name << " " << colours[1].above << " " << colours[1].below;
}
