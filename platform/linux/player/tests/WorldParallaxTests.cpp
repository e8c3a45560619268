// The world's depth on OpenGL ES: the backdrop's planes stand behind the ground at their own
// depths before the perspective camera, so while the camera follows the walking hero the near
// plane's hills slide further across the frame than the far plane's mountains.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include "platform/linux/player/tests/WorldPlay.h"

class WorldParallaxTest : public WorldPlayTest
{
};

namespace
{
// What a pixel shows, by its colour.
enum class Layer
{
    Near,   // the backdrop's near plane: green hills and trees
    Far,    // its far plane: blue-grey mountains (the sky is bluer and greener, their snow whiter)
    Ground, // the tile section's red bricks in the ground itself
};

bool Shows(const uint8_t* p, Layer layer)
{
    const int r = p[0], g = p[1], b = p[2];
    switch (layer)
    {
    case Layer::Near:
        return g > r + 30 && g > b + 30;
    case Layer::Far:
        return b > g + 20 && g < r + 35 && r < 200;
    case Layer::Ground:
        return r > g + 70 && r > b + 70;
    }
    return false;
}

// How many pixels the layer's picture moved left from frame `a` to frame `b` over the rows
// [top, bottom): the shift under which the two frames agree best on which pixels are the layer's.
// The camera rises and falls a little as it follows, so the picture may also move a few rows.
int LeftShift(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width, uint32_t top, uint32_t bottom, Layer layer)
{
    // Every second row and column is plenty for pictures this size.
    const uint32_t columns = width / 2, rows = (bottom - top) / 2, slack = 8;
    auto mask = [&](const std::vector<uint8_t>& rgb, uint32_t from, uint32_t count) {
        std::vector<uint8_t> in;
        for (uint32_t y = from; y < from + 2 * count; y += 2)
            for (uint32_t x = 0; x < 2 * columns; x += 2)
                in.push_back(Shows(&rgb[(size_t(y) * width + x) * 3], layer));
        return in;
    };
    const std::vector<uint8_t> inA = mask(a, top, rows), inB = mask(b, top - 2 * slack, rows + 2 * slack);
    uint32_t best = 0;
    double bestAgreement = -1.0;
    for (uint32_t rise = 0; rise <= 2 * slack; ++rise)
        for (uint32_t shift = 0; shift < columns / 3; ++shift)
        {
            int64_t both = 0, either = 0;
            for (uint32_t row = 0; row < rows; ++row)
            {
                const uint8_t* from = &inA[size_t(row) * columns];
                const uint8_t* to = &inB[size_t(row + rise) * columns];
                for (uint32_t x = shift; x < columns; ++x)
                {
                    both += from[x] & to[x - shift];
                    either += from[x] | to[x - shift];
                }
            }
            const double agreement = either > 0 ? double(both) / double(either) : 0.0;
            if (agreement > bestAgreement)
            {
                bestAgreement = agreement;
                best = shift;
            }
        }
    return int(best) * 2;
}

std::string FrameFile(const std::string& folder, int frame)
{
    const std::string number = std::to_string(frame);
    return folder + "/frame-" + std::string(6 - number.size(), '0') + number + ".png";
}
} // namespace

// Two frames of the first level a second apart while the hero walks right at the
// taps on the ground: the ground moved furthest left, the near plane's hills less, the far
// plane's mountains least (about 0.63 and 0.54 of the ground's way at their depths).
TEST_F(WorldParallaxTest, TheNearPlaneSlidesFurtherThanTheFarOneAsTheCameraFollowsTheHero)
{
    const std::string input = ThirdRate(StartInput("parallax", "@+60 touch 5 began 360 333\n@+2 touch 5 ended 360 333\n@+50 touch 6 began 360 333\n@+2 touch 6 ended 360 333\n"
                                                              "@+50 touch 7 began 360 333\n@+2 touch 7 ended 360 333\n@+120 quit\n"));
    const ProcessResult headless = Play("parallax-lines", 100000, {"--fixed-step", "20"}, input);
    std::smatch level;
    ASSERT_TRUE(std::regex_search(headless.out, level, std::regex("menu ([0-9]+) hud\n"))) << headless.out;
    const int first = std::stoi(level[1]) + 13, second = first + 20;
    // The cut-scene holds the game's frames while the player's ticks go on.
    std::smatch paused, resumed;
    ASSERT_TRUE(std::regex_search(headless.out, paused, std::regex("video pauses the player at tick ([0-9]+)")));
    ASSERT_TRUE(std::regex_search(headless.out, resumed, std::regex("video resumes the player at tick ([0-9]+)")));
    const int ticks = second + std::stoi(resumed[1]) - std::stoi(paused[1]) + 2;
    const std::string at = s_Root + "/parallax";
    const ProcessResult drawn = Play("parallax", ticks,
                                     {"--fixed-step", "20", "--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", std::to_string(first) + "," + std::to_string(second)}, input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> before = FramePixels(FrameFile(at, first), width, height);
    const std::vector<uint8_t> after = FramePixels(FrameFile(at, second), width, height);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());
    // The planes show between the HUD and the ground line, the bricks under it; the far plane is
    // measured above the near hills' tops, whose outline would move its lower edge at their pace.
    const int nearShift = LeftShift(before, after, width, height * 15 / 100, height * 48 / 100, Layer::Near);
    const int farShift = LeftShift(before, after, width, height * 15 / 100, height * 30 / 100, Layer::Far);
    const int groundShift = LeftShift(before, after, width, height * 52 / 100, height * 65 / 100, Layer::Ground);
    const std::string shifts = "ground " + std::to_string(groundShift) + ", near " + std::to_string(nearShift) + ", far " + std::to_string(farShift);
    EXPECT_GT(farShift, 40) << "the camera did not follow the hero: " << shifts;
    EXPECT_GT(nearShift, farShift * 11 / 10) << shifts;
    EXPECT_GT(groundShift, nearShift * 12 / 10) << shifts;
}

// The first level's backdrop at its start and while the hero walks left to the level's end: no
// column of the hills differs from both its neighbours down a band of rows (where two copies of a
// layer would leave a gap), and under the ground line the hills' ground goes on to the frame's
// bottom, with no sky below them.
TEST_F(WorldParallaxTest, TheHillsHaveNoSeamAndReachTheFramesBottom)
{
    const std::string input = ThirdRate(StartInput("hills", "@+60 key 276 down\n@+120 key 276 up\n@+60 quit\n"));
    const DrawnScreens drawn = Draw("hills", input, {{"hud", 2}, {"hud", 30}, {"hud", 50}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        std::vector<uint8_t> rgb;
        uint32_t width = 0, height = 0;
        drawn.Load("hud", i, rgb, width, height);
        const auto at = [&](uint32_t x, uint32_t y) { return &rgb[(size_t(y) * width + x) * 3]; };
        const auto apart = [](const uint8_t* a, const uint8_t* b) { return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]); };
        for (uint32_t x = 1; x + 1 < width; ++x)
        {
            int rows = 0;
            for (uint32_t y = height * 28 / 100; y < height * 53 / 100; ++y)
                rows += apart(at(x, y), at(x - 1, y)) > 12 && apart(at(x, y), at(x + 1, y)) > 12 && apart(at(x - 1, y), at(x + 1, y)) < 8;
            EXPECT_LT(rows, 40) << "a seam at column " << x;
        }
        EXPECT_EQ(CountColour(rgb, width, height, {115, 178, 242}, 0, int(height * 6 / 10), int(width), int(height), 12), 0) << "sky under the hills";
    }
}
