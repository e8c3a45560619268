// The sample world's third level (map 2): its creatures patrol, charge, leap, shoot and hurt the
// hero, who lives on to its end, beside a creature spawner and a pooled spawner; and, on OpenGL
// ES, a creature drawn by its pose where its rectangle is printed.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include "platform/linux/player/tests/WorldPlay.h"

namespace WorldCreatureTests
{
// More frames than the cut play-throughs need: they quit by themselves.
constexpr int kUntilQuit = 100000;

class WorldCreatureTest : public WorldPlayTest
{
};

// Up to the fourth map's panel: each creature family's line inside the third level, the hero's
// hurt (his health and the HUD's health row one lower, not zero), and the level finished.
TEST_F(WorldCreatureTest, TheThirdLevelsCreaturesActAndHurtTheHeroWhoReachesTheEnd)
{
    const ProcessResult played = Play("creatures", kUntilQuit, {}, CutInput("# Map 3", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    ASSERT_NE(played.out.find(" results 0 0 2\n"), std::string::npos) << "the hero reaches the end\n" << played.out;
    const std::string span = LevelSpan(played.out, 2);
    for (const char* family : {"patrol", "charge", "leap", "shoot", "creature-spawner", "pooled-spawner"})
    {
        const std::regex line(std::string("(^|\n)level-trace F[0-9]+ ") + family + "\n");
        EXPECT_TRUE(std::regex_search(span, line)) << family << "\n" << span;
    }
    const std::vector<std::string> hurts = Lines(span, {"level-trace F"});
    const std::regex hurt("level-trace F[0-9]+ hurt health=([0-9]+) hud=([0-9]+)");
    int hurtCount = 0, lowest = 3;
    for (const std::string& lineText : hurts)
    {
        std::smatch m;
        if (!std::regex_match(lineText, m, hurt))
            continue;
        ++hurtCount;
        const int health = std::stoi(m[1]);
        EXPECT_LT(health, lowest) << lineText;
        EXPECT_EQ(std::stoi(m[2]), health) << "the HUD's row follows: " << lineText;
        lowest = health;
    }
    EXPECT_GE(hurtCount, 1) << span;
    EXPECT_GT(lowest, 0) << "the hero lives";
    // The other levels keep their creatures to themselves.
    EXPECT_EQ(LevelSpan(played.out, 1).find(" hurt "), std::string::npos);
}

// Two maps finished headless, then a start on OpenGL ES that opens the third level: at a frame
// its creature's rectangle is printed for, the rectangle holds the creature's pose colours.
TEST_F(WorldCreatureTest, ALevelFrameShowsACreatureAsItsPose)
{
    const ProcessResult done = Play("creature-frames", kUntilQuit, {}, CutInput("# Map 2", 60));
    ASSERT_EQ(done.exitCode, 0) << done.err;
    ASSERT_NE(done.out.find(" results 0 0 1\n"), std::string::npos) << done.out;
    const std::string input = StartInput("creature-frames", "@+100 quit\n");
    const std::string at = s_Root + "/creature-frames/frames";
    // The level shows from frame 129, once the transition has uncovered it; at 180 the patrolling
    // walker is in view beside the hero.
    const ProcessResult drawn = Play("creature-frames", kUntilQuit, {"--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", "180"}, input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_NE(drawn.out.find(" level 0 0 2\n"), std::string::npos) << drawn.out;

    std::smatch rect;
    ASSERT_TRUE(std::regex_search(drawn.out, rect, std::regex("creature rect (180) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n"))) << drawn.out;
    const std::string frame = rect[1];
    const uint32_t left = uint32_t(std::stoul(rect[2])), top = uint32_t(std::stoul(rect[3])), w = uint32_t(std::stoul(rect[4])), h = uint32_t(std::stoul(rect[5]));
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = FramePixels(at + "/frame-000" + frame + ".png", width, height);
    ASSERT_FALSE(rgb.empty());
    ASSERT_LE(left + w, width);
    ASSERT_LE(top + h, height);
    ASSERT_GT(w, 10u);
    ASSERT_GT(h, 10u);
    // The pose's parts in their colours, and not what lies just above the creature.
    std::set<uint32_t> inside, above;
    for (uint32_t y = top; y < top + h; ++y)
        for (uint32_t x = left; x < left + w; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            inside.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    for (uint32_t y = top >= h ? top - h : 0; y < top; ++y)
        for (uint32_t x = left; x < left + w; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            above.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GE(inside.size(), 4u);
    size_t own = 0;
    for (uint32_t colour : inside)
        own += above.count(colour) == 0 ? 1 : 0;
    EXPECT_GE(own, 3u) << "colours of the creature's own";
}
} // namespace WorldCreatureTests
