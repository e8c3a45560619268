// The sample world's second level: the wired element families the hero meets on his way to its
// end, each printing its trace line once, and a frame of the level with its pieces.
#include <array>
#include <cstdlib>
#include <fstream>
#include <regex>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
// More frames than the cut play-throughs need: they quit after the second level's results.
constexpr int kThroughSecondLevel = 100000;

class WorldLogicTest : public WorldPlayTest
{
};

// The title, the map and the second level's walk, the level's panel open at once on a second
// start (the first map is finished): the first taps of the second level's block.
// Two taps on the ground right of the hero once the second level shows, then the run quits.
constexpr const char* kSecondStartTaps = "@+30 touch 3 began 360 333\n@+2 touch 3 ended 360 333\n@+58 touch 3 began 360 333\n@+2 touch 3 ended 360 333\n@+60 quit\n";

// Every family's line, once, while the second level runs, in the order the hero meets them (the
// plate's chain in one frame, the trigger's through the switch into the timed logic), and the
// trace lines of the world's own table still there.
TEST_F(WorldLogicTest, TheSecondLevelTracesEachFamilyOnceInTheOrderTheHeroMeetsThem)
{
    const ProcessResult played = Play("logic", kThroughSecondLevel, {}, CutInput("# Map 2", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    ASSERT_NE(played.out.find(" results 0 0 1\n"), std::string::npos) << "the hero reaches the end" << played.out;
    const std::string span = LevelSpan(played.out, 1);

    const std::array<const char*, 15> families{"plate", "counter", "condition", "door", "pickup 0", "checkpoint 0", "trigger", "switch",
                                               "delay", "timer", "random", "value", "area", "secret 1", "sensor"};
    size_t previous = 0;
    int previousFrame = 0;
    for (const char* family : families)
    {
        const std::regex line(std::string("\nlevel-trace F([0-9]+) ") + family + "\n");
        std::sregex_iterator found(span.begin(), span.end(), line), none;
        ASSERT_NE(found, none) << family << span;
        const size_t at = size_t(found->position());
        const int frame = std::stoi((*found)[1]);
        EXPECT_EQ(std::distance(found, none), 1) << family;
        EXPECT_GT(at, previous) << family << " after the one before";
        EXPECT_GE(frame, previousFrame) << family;
        previous = at;
        previousFrame = frame;
    }
    // The door rises once the condition is met, the timed logic waits out its delay.
    const auto frameOf = [&](const std::string& family) {
        std::smatch m;
        return std::regex_search(span, m, std::regex("level-trace F([0-9]+) " + family + "\n")) ? std::stoi(m[1]) : -1;
    };
    EXPECT_LE(frameOf("door") - frameOf("condition"), 10);
    EXPECT_EQ(frameOf("delay") - frameOf("switch"), 30) << "half a second at 60 frames a second";
    for (const char* kept : {" input 1\n", " input 3\n", " pickup 0\n"})
        EXPECT_NE(span.find(kept), std::string::npos) << kept;
}

// On OpenGL ES, a second start with the first map finished goes straight to the second level;
// two frames past its hero rectangle of frame 180 the frame shows the terrain's edge under the hero and
// the pieces ahead of him: the plate he is on, the rising door's wood and the pickup's gem, each
// in its colour on the band of the ground line (below the backdrop's trees, above the fill).
TEST_F(WorldLogicTest, ALevelFrameShowsTheTerrainEdgeAndThePieces)
{
    const ProcessResult first = Play("logic-frames", kThroughSecondLevel, {}, CutInput("# Map 1", 60));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string at = s_Root + "/logic-frames";
    const ProcessResult drawn = Play("logic-frames", 100000, {"--gfx", "gles3", "--dump-frames", at + "/frames", "--dump-frames-at", "182"}, StartInput("logic-second-start", kSecondStartTaps));
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_NE(drawn.out.find(" level 0 0 1\n"), std::string::npos) << drawn.out;

    std::smatch rect;
    ASSERT_TRUE(std::regex_search(drawn.out, rect, std::regex("hero rect 180 ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n"))) << drawn.out;
    const int left = std::stoi(rect[1]), top = std::stoi(rect[2]), w = std::stoi(rect[3]), h = std::stoi(rect[4]);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = FramePixels(at + "/frames/frame-000182.png", width, height);
    ASSERT_FALSE(rgb.empty());
    ASSERT_LE(uint32_t(left + w), width);
    ASSERT_LE(uint32_t(top + h + h / 3), height);

    // Just under the hero's feet the rows differ from those a third of his height below: the
    // terrain's edge over its fill.
    const auto row = [&](int y) { return std::vector<uint8_t>(&rgb[(size_t(y) * width + size_t(left)) * 3], &rgb[(size_t(y) * width + size_t(left + w)) * 3]); };
    EXPECT_NE(row(top + h + 2), row(top + h + h / 3));

    const struct
    {
        const char* piece;
        std::array<int, 3> colour;
        int tolerance;
        int least;
    } pieces[] = {
        {"plate", {91, 95, 106}, 10, 30},
        {"door", {170, 125, 80}, 24, 500},
        {"pickup", {243, 200, 95}, 16, 12},
    };
    for (const auto& [piece, colour, tolerance, least] : pieces)
    {
        int count = 0;
        for (int y = top - h; y < top + h + h / 3; ++y)
            for (int x = 0; x < int(width); ++x)
            {
                if (x >= left && x < left + w && y >= top && y < top + h)
                    continue; // the hero himself
                const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
                count += std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance && std::abs(p[2] - colour[2]) <= tolerance;
            }
        EXPECT_GE(count, least) << piece;
    }
}
} // namespace
