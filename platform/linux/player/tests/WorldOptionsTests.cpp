// The sample world's options and the results' time star: the pause menu's switches store the
// player's choices, so taps on them turn the subtitles off in the option store's shared record
// and the sound effects' volume off in the preferences; the first run's results fade the star in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldOptionsTest : public WorldPlayTest
{
protected:
    static std::string Stored(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Every line's frame offset divided by three, for a play at --fixed-step 20 (GL draws every
    // frame) on the same schedule in seconds.
    static std::string ThirdRate(const std::string& input)
    {
        std::istringstream in(Stored(input));
        std::ostringstream out;
        const std::regex offset("@\\+([0-9]+) (.*)");
        std::string line;
        while (std::getline(in, line))
        {
            std::smatch m;
            if (std::regex_match(line, m, offset))
                out << "@+" << std::max(1, (std::stoi(m[1]) + 1) / 3) << " " << m[2].str() << "\n";
            else
                out << line << "\n";
        }
        const std::string path = input + ".third";
        std::ofstream(path) << out.str();
        return path;
    }
};

// The pause button opens the menu; once it has scaled in, a tap on the Subtitles switch (the
// menu's bottom row) and one on the Sound effects switch above it turn both off.
TEST_F(WorldOptionsTest, TapsOnThePauseMenusSwitchesStoreTheChoices)
{
    const std::string taps = "@+58 touch 3 began 335 40\n@+2 touch 3 ended 335 40\n"
                             "@+30 touch 30 began 274 496\n@+2 touch 30 ended 274 496\n"
                             "@+6 touch 31 began 274 444\n@+2 touch 31 ended 274 444\n@+30 quit\n";
    const ProcessResult played = Play("options", 100000, {}, StartInput("options", taps));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find(" ui PauseMenu\n"), std::string::npos) << played.out;
    const std::string shared = Stored(s_Root + "/options/data/options/options_shared");
    const std::string flag = std::string("flagA\0", 6);
    const size_t at = shared.find(flag);
    ASSERT_NE(at, std::string::npos) << "the shared record is stored";
    ASSERT_LE(at + flag.size() + 4, shared.size());
    EXPECT_EQ(shared.compare(at + flag.size(), 4, std::string(4, '\0')), 0) << "subtitles off";
    const std::string prefs = Stored(s_Root + "/options/preferences/com.Reder.Reder-World.json");
    EXPECT_NE(prefs.find("\"soundVolume\":0}"), std::string::npos) << prefs;
}

// The star's cell (the time entry's right end, y 467 to 587 of the 750 x 1334 frame) holds the
// art's gold once the clip has faded it in, and none of it on the results' first frames.
TEST_F(WorldOptionsTest, TheFirstRunsResultsFadeTheTimeStarIn)
{
    const std::string input = ThirdRate(CutInput("# Map 1", 60));
    const ProcessResult lines = Play("star-lines", 100000, {"--fixed-step", "20"}, input);
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines.out, m, std::regex("menu ([0-9]+) results 0 0 0\n"))) << lines.out;
    const int results = std::stoi(m[1]);
    const std::string dir = s_Root + "/star-frames";
    const ProcessResult drawn = Play("star", 100000,
                                     {"--fixed-step", "20", "--gfx", "gles3", "--dump-frames", dir, "--dump-frames-at",
                                      std::to_string(results + 1) + "," + std::to_string(results + 12)},
                                     input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    auto gold = [&dir](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> rgb = FramePixels(dir + name, width, height);
        EXPECT_EQ(width, 750u) << name;
        int n = 0;
        for (uint32_t y = 440; y < 610 && y < height; ++y)
            for (uint32_t x = 540; x < 680 && x < width; ++x)
            {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                n += p[0] > 200 && p[1] > 140 && p[1] < 230 && p[2] < 120;
            }
        return n;
    };
    EXPECT_LT(gold(results + 1), 200) << "the star starts out clear";
    EXPECT_GE(gold(results + 12), 2000) << "and has faded in over its clip";
}
} // namespace
