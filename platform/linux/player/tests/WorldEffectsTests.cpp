// The world's look and effects: the sky behind every level, and the fifth level's effects and
// pickup traced as they act on the hero's way to its end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include "platform/linux/player/tests/WorldPlay.h"

class WorldEffectsTest : public WorldPlayTest
{
};

// The whole play-through: in the fifth level the dust, the sparks, the gems with their burst,
// the pickup and the rope's first hold each print their line once; the hero climbs the rope he
// was tapped onto, high above the ground at the rope's foot, and, walked on some forty units from
// the start, reaches the end.
TEST_F(WorldEffectsTest, TheFifthLevelTracesItsEffectsOnTheWayToItsEnd)
{
    const ProcessResult played = Play("effects", 100000);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    const std::string level = LevelSpan(played.out, 4);
    ASSERT_FALSE(level.empty()) << played.out;
    float highest = 0.0f;
    for (const std::string& line : Lines(level, {"hero at "}))
    {
        int frame = 0;
        float x = 0.0f, y = 0.0f;
        if (std::sscanf(line.c_str(), "hero at %d %f %f", &frame, &x, &y) == 3 && std::fabs(x - 14.0f) < 2.0f)
            highest = std::max(highest, y);
    }
    EXPECT_GT(highest, 1.5f) << "standing, he is at 0.5\n" << level;
    for (const char* family : {"dust", "sparks", "collectible", "burst", "pickup 0", "climb"})
    {
        const std::vector<std::string> lines = Lines(level, {"level-trace "});
        const std::regex line("level-trace F[0-9]+ " + std::string(family));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, line); }), 1) << family << "\n" << level;
    }
    EXPECT_NE(played.out.find(" results 0 0 4\n"), std::string::npos) << "the hero reached the end";
}

// On OpenGL ES the plane behind the level is drawn in the sky's colour: a level frame (once the
// transition has uncovered it) shows it
// above the hills (below them the hills' own ground reaches past the frame).
TEST_F(WorldEffectsTest, TheSkyBehindALevelIsSkyColoured)
{
    const std::string at = s_Root + "/sky";
    const ProcessResult drawn = Play("sky", 100000, {"--gfx", "gles3", "--dump-frames", at + "/frames", "--dump-frames-at", "132"}, StartInput("sky", "@+60 quit\n"));
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_NE(drawn.out.find(" level 0 0 0\n"), std::string::npos) << drawn.out;
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = FramePixels(at + "/frames/frame-000132.png", width, height);
    ASSERT_FALSE(rgb.empty());
    // (0.45, 0.7, 0.95) of the sky material.
    EXPECT_GT(CountColour(rgb, width, height, {115, 178, 242}, 0, 0, int(width), int(height / 3), 10), int64_t(width) * height / 20);
}
