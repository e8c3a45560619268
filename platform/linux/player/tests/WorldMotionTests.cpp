// The world's fourth level, the moving things: each family's trace line the first time it acts, in
// the order the hero meets them, and a frame of the level on OpenGL ES.
#include <cstdlib>
#include <fstream>
#include <regex>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldMotionTest : public WorldPlayTest
{
};

// The frame's check plays on GL: a suite (and so a test process) of its own, beside the trace's.
class WorldMotionFrameTest : public WorldPlayTest
{
};

// The frame of a family's one trace line in the span, or -1 when it has none or more than one.
int TraceFrame(const std::string& span, const std::string& family)
{
    const std::regex line("level-trace F([0-9]+) " + family + "\n");
    int frame = -1, count = 0;
    for (std::sregex_iterator it(span.begin(), span.end(), line), end; it != end; ++it, ++count)
        frame = std::stoi((*it)[1]);
    return count == 1 ? frame : -1;
}

// The trigger area at the start sets off the mover (and the crate it carries), the curve mover and
// the slider; on the way to the spring the hero wades through the pool while a crate is lobbed
// over him; then come the launch pad, the wind and the conveyor's wheel switched on together as
// he nears them, and the lift near the end. Each family prints once, and the level ends in its
// results.
TEST_F(WorldMotionTest, TheFourthLevelsMovingThingsActInTheOrderTheHeroMeetsThem)
{
    const ProcessResult played = Play("motion", 100000, {}, CutInput("# Map 4", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find(" results 0 0 3\n"), std::string::npos) << played.out;
    const std::string span = LevelSpan(played.out, 3);

    const int area = TraceFrame(span, "input 4");
    ASSERT_GT(area, 0) << span;
    const int spring = TraceFrame(span, "spring");
    ASSERT_GT(spring, area) << span;
    for (const char* family : {"mover", "curve mover", "carried object", "slider", "arc launch", "buoyancy"})
    {
        const int frame = TraceFrame(span, family);
        EXPECT_GE(frame, area) << family << "\n" << span;
        EXPECT_LT(frame, spring) << family << "\n" << span;
    }
    const int launcher = TraceFrame(span, "launcher");
    EXPECT_GT(launcher, spring) << span;
    const int conveyor = TraceFrame(span, "conveyor");
    EXPECT_GT(conveyor, launcher) << span;
    EXPECT_GT(TraceFrame(span, "force zone"), launcher) << span;
    EXPECT_GT(TraceFrame(span, "lift"), conveyor) << span;
}

// With the first three maps done (a headless run through their results), a second start opens the
// fourth level at once; on OpenGL ES its first frames show the Grass terrain's edge over its fill
// under the hero and the pieces of the start: the mover's board with its yellow stripes and the
// wooden crate it carries.
TEST_F(WorldMotionFrameTest, TheFourthLevelsFrameShowsItsTerrainAndPieces)
{
    const ProcessResult seeded = Play("motion-frames", 100000, {}, CutInput("# Map 3", 60));
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    ASSERT_NE(seeded.out.find(" results 0 0 2\n"), std::string::npos) << seeded.out;

    // The title, the cut-scene, the panel's tap, and a few frames of the level.
    const std::string input = StartInput("motion-frames", "@+90 quit\n");
    const std::string at = s_Root + "/motion-frames/frames";
    const ProcessResult drawn = Play("motion-frames", 100000, {"--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", "140"}, input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    std::smatch level;
    ASSERT_NE(drawn.out.find(" level 0 0 3\n"), std::string::npos) << drawn.out;
    ASSERT_TRUE(std::regex_search(drawn.out, level, std::regex("menu ([0-9]+) hud\n"))) << drawn.out;
    ASSERT_LT(std::stoi(level[1]) + 2, 140) << "uncovered by then\n" << drawn.out;

    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = FramePixels(at + "/frame-000140.png", width, height);
    ASSERT_FALSE(rgb.empty());
    const auto near = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24;
    };
    int stripes = 0, wood = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            stripes += near(x, y, 0xF2, 0xC2, 0x30);
            wood += near(x, y, 0xB0, 0x7A, 0x43);
        }
    EXPECT_GE(stripes, 100) << "the mover's board";
    EXPECT_GE(wood, 300) << "the carried crate";

    // Just under the hero's feet the rows differ from those a third of his height below: the
    // terrain's edge over its fill.
    std::smatch rect;
    ASSERT_TRUE(std::regex_search(drawn.out, rect, std::regex("hero rect 120 ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n"))) << drawn.out;
    const uint32_t left = uint32_t(std::stoul(rect[1])), top = uint32_t(std::stoul(rect[2])), w = uint32_t(std::stoul(rect[3])), h = uint32_t(std::stoul(rect[4]));
    ASSERT_LE(left + w, width);
    ASSERT_LE(top + h + h / 3, height);
    const auto row = [&](uint32_t y) { return std::vector<uint8_t>(&rgb[(size_t(y) * width + left) * 3], &rgb[(size_t(y) * width + left + w) * 3]); };
    EXPECT_NE(row(top + h + 2), row(top + h + h / 3));
}
} // namespace
