// The world's cut-scene as drawn on OpenGL ES: while the clip holds the game paused, the host
// draws the video plug-in's player view, the clip upright over black, the subtitle line due at
// the clip's time at the bottom and the skip button's picture once a touch shows it. Those frames
// are dumped beside the game's standing frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldVideoTest : public WorldPlayTest
{
protected:
    struct Counts
    {
        int sky = 0, grass = 0, black = 0;   // in the middle band, and black at the very top
        double skyY = 0, grassY = 0;         // their mean rows
        int subtitle = 0;                    // white in the bottom fifth
    };

    static Counts Count(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height)
    {
        Counts counts;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                const int r = p[0], g = p[1], b = p[2];
                if (y < height / 10 && r < 8 && g < 8 && b < 8)
                    ++counts.black;
                if (y > height * 2 / 5 && y < height * 2 / 3)
                {
                    const bool sky = b > 180 && b > r + 40 && g > r, grass = g > 150 && g > r + 60 && g > b + 60;
                    counts.sky += sky, counts.skyY += sky ? y : 0;
                    counts.grass += grass, counts.grassY += grass ? y : 0;
                }
                if (y >= height * 4 / 5 && r > 235 && g > 235 && b > 235)
                    ++counts.subtitle;
            }
        return counts;
    }
};

TEST_F(WorldVideoTest, TheCutSceneShowsTheClipAndItsFirstSubtitleWhileTheGameIsHeld)
{
    // The tick the clip holds the game at: its frames are counted from the game's last one.
    const std::string input = CutInput("# Map 0", 2);
    const ProcessResult traced = Play("video-traced", 100000, {}, input);
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    std::smatch paused, resumed;
    ASSERT_TRUE(std::regex_search(traced.out, paused, std::regex("-> video pauses the player at tick ([0-9]+)\n"))) << traced.out;
    ASSERT_TRUE(std::regex_search(traced.out, resumed, std::regex("-> video resumes the player at tick ([0-9]+)\n"))) << traced.out;
    const int held = std::stoi(paused[1]);
    const int heldTicks = std::stoi(resumed[1]) - held;
    // At 60 frames a second: a tenth of a second in (before the first line at 0.3 s) and about
    // half a second in (during it, which runs to 2 s), when the skip button that the first touch
    // showed as it ended is fully opaque.
    const int early = 6, late = 32;
    ASSERT_GT(heldTicks, late) << "the skip comes before the first line";

    const std::string at = s_Root + "/video-frames";
    const std::string frames = std::to_string(held) + "+" + std::to_string(early) + "," + std::to_string(held) + "+" + std::to_string(late);
    const ProcessResult drawn = Play("video", 100000, {"--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", frames}, input);
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // Drawing the view moves no line.
    EXPECT_EQ(Lines(traced.out, {"menu ", "-> video "}), Lines(drawn.out, {"menu ", "-> video "}));

    const auto load = [&](int k) {
        char name[48];
        std::snprintf(name, sizeof name, "/frame-%06d-held-%03d.png", held, k);
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> rgb = FramePixels(at + name, width, height);
        EXPECT_EQ(width, 750u) << name;
        EXPECT_EQ(height, 1334u) << name;
        return rgb.empty() ? Counts{} : Count(rgb, width, height);
    };
    const Counts before = load(early), during = load(late);
    // The clip, fitted across the portrait screen between black bands: its sky and its grass,
    // neither of which the title or the map shows as a band in the middle over black.
    for (const Counts& counts : {before, during})
    {
        EXPECT_GT(counts.sky, 20000);
        EXPECT_GT(counts.grass, 5000);
        EXPECT_GT(counts.black, 70000);
        // Upright: the sky above the grass.
        EXPECT_LT(counts.skyY / std::max(counts.sky, 1), counts.grassY / std::max(counts.grass, 1));
    }
    EXPECT_EQ(before.subtitle, 0) << "no line is due yet";
    EXPECT_GT(during.subtitle, 1500) << "the first line in white at the bottom";

    // By then the first touch has shown the skip button at the top right, over the black band:
    // the art's picture (96 x 48) at 0.06 of the 667-point height, its right edge 0.05 of the
    // height from the screen's, its top one button height down; in pixels (two a point)
    // x 523 to 683, y 80 to 160. Mostly the picture's blue, with its white sign: no white box.
    char name[48];
    std::snprintf(name, sizeof name, "/frame-%06d-held-%03d.png", held, late);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> rgb = FramePixels(at + name, width, height);
    ASSERT_FALSE(rgb.empty());
    int blue = 0, white = 0, box = 0;
    for (uint32_t y = 84; y < 156; ++y)
        for (uint32_t x = 527; x < 679; ++x, ++box)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            blue += p[2] > p[0] + 80 && p[2] > p[1] + 30;
            white += p[0] > 235 && p[1] > 235 && p[2] > 235;
        }
    EXPECT_GT(blue, box * 2 / 5) << "the picture's blue";
    EXPECT_GT(white, box / 50) << "its white sign";
    EXPECT_LT(white, box / 4) << "not a white box";
}
} // namespace
