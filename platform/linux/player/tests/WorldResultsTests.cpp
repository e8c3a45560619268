// The first level's results as drawn on OpenGL ES, from one play-through to them: the window's
// title, the attempts and the time objective's entry, and the time star the first run fades in.
#include <array>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldResultsTest : public WorldPlayTest
{
protected:
    // The first level walked straight to its end (the world's walk taps, without its stops at
    // the pause menu and the market: GL draws every frame), drawn for the suite's tests: the
    // results' first frames and one once the star's clip has run.
    static const DrawnScreens& FirstResults()
    {
        const std::string walk = "@+80 touch 5 began 360 333\n@+2 touch 5 ended 360 333\n"
                                 "@+50 touch 6 began 360 333\n@+2 touch 6 ended 360 333\n"
                                 "@+50 touch 24 began 360 333\n@+2 touch 24 ended 360 333\n"
                                 "@+50 touch 25 began 360 333\n@+2 touch 25 ended 360 333\n"
                                 "@+50 touch 18 began 360 333\n@+2 touch 18 ended 360 333\n@+200 quit\n";
        static const DrawnScreens drawn =
            Draw("results", ThirdRate(StartInput("results", walk)), {{"results 0 0 0", 1}, {"results 0 0 0", 2}, {"results 0 0 0", 12}});
        return drawn;
    }

    void Load(size_t index) { FirstResults().Load("results 0 0 0", index, rgb, width, height); }
    int Count(std::array<int, 3> colour, int x0, int y0, int x1, int y1, int tolerance = 24) const
    {
        return CountColour(rgb, width, height, colour, x0, y0, x1, y1, tolerance);
    }

    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
};

// The results window's brown text (the menus').
constexpr std::array<int, 3> kResultsText{89, 51, 25};

// The window's title, the attempts' label and their count, and the time objective's entry.
TEST_F(WorldResultsTest, TheResultsShowTheirTitleAndCount)
{
    if (!FirstResults().onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    Load(1);
    // The window spans y 200 to 1134; its title row and its count's box at the right.
    EXPECT_GE(Count(kResultsText, 150, 230, 600, 330), 600) << "the title";
    EXPECT_GE(Count(kResultsText, 80, 350, 500, 440), 250) << "Attempts";
    EXPECT_GE(Count(kResultsText, 560, 350, 680, 440), 100) << "the count";
    // The time objective's entry: "Time" and the run's time counting up from 0:00, under it the
    // best time before the run.
    EXPECT_GE(Count(kResultsText, 90, 455, 340, 525), 200) << "Time";
    EXPECT_GE(Count(kResultsText, 350, 455, 540, 525), 150) << "the time counting";
    EXPECT_GE(Count(kResultsText, 90, 530, 340, 600), 200) << "Best time";
}

// The star's cell (the time entry's right end, y 467 to 587 of the 750 x 1334 frame) holds the
// art's gold once the clip has faded it in, and none of it on the results' first frames.
TEST_F(WorldResultsTest, TheFirstRunsResultsFadeTheTimeStarIn)
{
    if (!FirstResults().onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    auto gold = [this](size_t index) {
        Load(index);
        EXPECT_EQ(width, 750u);
        int n = 0;
        for (uint32_t y = 440; y < 610 && y < height; ++y)
            for (uint32_t x = 540; x < 680 && x < width; ++x)
            {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                n += p[0] > 200 && p[1] > 140 && p[1] < 230 && p[2] < 120;
            }
        return n;
    };
    EXPECT_LT(gold(0), 200) << "the star starts out clear";
    EXPECT_GE(gold(2), 2000) << "and has faded in over its clip";
}
} // namespace
