// What the world's frames show on OpenGL ES where a player would see a broken picture: the title's
// sky, the backdrop's sky, the gems' colour and spin, the hero in front of the stall's crate, a
// wrapped subtitle line in the cut-scene and the map's level panel on the notched phone.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

// Named: the world's test files are built as one unit.
namespace world_pixels
{
// The camera's background blue, which the map shows behind its panel.
constexpr std::array<int, 3> kSky{115, 178, 242}, kTunic{47, 125, 225};

int Difference(const uint8_t* a, const uint8_t* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

bool Near(const uint8_t* p, std::array<int, 3> colour, int tolerance)
{
    return std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance && std::abs(p[2] - colour[2]) <= tolerance;
}

// A frame's RGB rows with its size.
struct Picture
{
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Rows in [top, bottom) that differ across most of the width from the rows two above and two
// below, which agree with each other: a line drawn across the picture, such as the far edge of a
// wrapping texture blended into the near one.
std::vector<uint32_t> SeamRows(const Picture& p, uint32_t top, uint32_t bottom)
{
    std::vector<uint32_t> rows;
    for (uint32_t y = std::max(top, 2u); y < bottom && y + 2 < p.height; ++y)
    {
        uint32_t across = 0;
        for (uint32_t x = 0; x < p.width; ++x)
        {
            const uint8_t *above = p.At(x, y - 2), *row = p.At(x, y), *below = p.At(x, y + 2);
            across += Difference(row, above) > 24 && Difference(row, below) > 24 && Difference(above, below) <= 12;
        }
        if (across > p.width / 2)
            rows.push_back(y);
    }
    return rows;
}

// The runs of rows in [top, bottom) holding at least one near-white pixel: a text's lines.
std::vector<std::pair<uint32_t, uint32_t>> WhiteRowRuns(const Picture& p, uint32_t top, uint32_t bottom)
{
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (uint32_t y = top; y < bottom; ++y)
    {
        bool white = false;
        for (uint32_t x = 0; x < p.width && !white; ++x)
            white = Near(p.At(x, y), {255, 255, 255}, 20);
        if (white && (runs.empty() || runs.back().second != y))
            runs.push_back({y, y + 1});
        else if (white)
            runs.back().second = y + 1;
    }
    return runs;
}

bool NoGL(const ProcessResult& run)
{
    return run.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr;
}

class WorldPixelsTest : public WorldPlayTest
{
protected:
    // The title, then the first map's level: the hero standing at its start for the gems, a few
    // frames apart, then walked by a tap to stand at the market's stall; at a third of the frame
    // rate, for the suite.
    static const DrawnScreens& FirstMap()
    {
        static const DrawnScreens drawn = Draw("pixels", ThirdRate(StartInput("pixels", "@+84 touch 5 began 362 333\n@+2 touch 5 ended 362 333\n@+210 quit\n")),
                                               {{"title", 3}, {"hud", 2}, {"hud", 5}, {"hud", 8}, {"hud", 11}, {"hud", 56}});
        return drawn;
    }
    static Picture Load(const DrawnScreens& drawn, const std::string& screen, size_t index = 0)
    {
        Picture p;
        drawn.Load(screen, index, p.rgb, p.width, p.height);
        return p;
    }
    // The gem picture's own gold: the mean of its opaque pixels far more red than blue.
    static std::array<int, 3> GemGold()
    {
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> art = FramePixels(s_Root + "/art/gem/gem-gem.png", width, height);
        long sum[3] = {0, 0, 0}, n = 0;
        for (size_t i = 0; i + 2 < art.size(); i += 3)
            if (art[i] > art[i + 2] + 120)
            {
                for (int c = 0; c < 3; ++c)
                    sum[c] += art[i + size_t(c)];
                ++n;
            }
        return n == 0 ? std::array<int, 3>{0, 0, 0} : std::array<int, 3>{int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
    }
};

// The title clears depth only: its backdrop covers the view, so no pixel above the mountains
// (the upper three fifths of the frame) is left the cleared black.
TEST_F(WorldPixelsTest, TheTitlesSkyCoversTheViewAboveTheMountains)
{
    const DrawnScreens& drawn = FirstMap();
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const Picture title = Load(drawn, "title");
    int black = 0;
    for (uint32_t y = 0; y < title.height * 3 / 5; ++y)
        for (uint32_t x = 0; x < title.width; ++x)
            black += Near(title.At(x, y), {0, 0, 0}, 0);
    EXPECT_EQ(black, 0);
    EXPECT_GT(CountColour(title.rgb, title.width, title.height, kSky, 0, 0, int(title.width), int(title.height) / 4), int(title.width * title.height) / 8)
        << "the sky's blue over the top";
}

// The backdrop's sky, over the first level's upper half, has no line drawn across it where a
// parallax layer's top edge meets the sky.
TEST_F(WorldPixelsTest, NoSeamRowCrossesALevelsSky)
{
    const DrawnScreens& drawn = FirstMap();
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const Picture frame = Load(drawn, "hud");
    const std::vector<uint32_t> seams = SeamRows(frame, 0, frame.height / 2);
    EXPECT_TRUE(seams.empty()) << "row " << (seams.empty() ? 0 : seams[0]) << " and " << (seams.empty() ? 0 : seams.size() - 1) << " more";
}

// The gems show their picture's gold (within a tenth), and their spin pose moves: the gold they
// cover changes from frame to frame as they turn.
TEST_F(WorldPixelsTest, GemsShowTheirArtsColourAndSpin)
{
    const DrawnScreens& drawn = FirstMap();
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const std::array<int, 3> gold = GemGold();
    ASSERT_GT(gold[0], 150) << "the art's gem is gold";
    std::vector<int> counts;
    for (size_t i = 0; i < 4; ++i)
    {
        const Picture frame = Load(drawn, "hud", i);
        // The row of gems floats just above the ground, in the lower middle of the frame.
        counts.push_back(CountColour(frame.rgb, frame.width, frame.height, gold, 0, int(frame.height) * 2 / 5, int(frame.width), int(frame.height) * 3 / 5, 25));
    }
    const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
    EXPECT_GE(*most, 30) << "gold within a tenth of the art's";
    EXPECT_GE(*most, *fewest * 3 / 2 + 5) << "the gems turn: " << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3];
}

// Walked to the market's stall, the hero stands over its crate: where the two overlap, his tunic
// shows over the crate's wood.
TEST_F(WorldPixelsTest, TheHeroIsDrawnInFrontOfTheStallsCrate)
{
    const DrawnScreens& drawn = FirstMap();
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const Picture frame = Load(drawn, "hud", 4);
    // The crate's box: the columns and rows holding a few of its wood's pixels, in the band above
    // the ground line (the tiles' soil below it is as brown).
    const uint32_t top = frame.height * 2 / 5, ground = frame.height * 103 / 200;
    std::vector<int> columns(frame.width, 0), rows(frame.height, 0);
    for (uint32_t y = top; y < ground; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            if (Near(frame.At(x, y), {184, 136, 88}, 16) || Near(frame.At(x, y), {176, 120, 64}, 16))
                ++columns[x], ++rows[y];
    int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    for (int x = 0; x < int(frame.width); ++x)
        if (columns[size_t(x)] >= 5)
            x0 = x0 < 0 ? x : x0, x1 = x + 1;
    for (int y = 0; y < int(frame.height); ++y)
        if (rows[size_t(y)] >= 5)
            y0 = y0 < 0 ? y : y0, y1 = y + 1;
    ASSERT_GE(x0, 0) << "the crate is in view";
    const int tunic = CountColour(frame.rgb, frame.width, frame.height, kTunic, x0, y0, x1, y1, 30);
    EXPECT_GE(tunic, 20) << "the hero's tunic over the crate in [" << x0 << ", " << x1 << ") x [" << y0 << ", " << y1 << ")";
}

class WorldPixelsSubtitleTest : public WorldPlayTest
{
};

// The cut-scene's second line wraps in two rows at the bottom of the frame, the second under the
// first with clear rows between them.
TEST_F(WorldPixelsSubtitleTest, AWrappedSubtitlesRowsDoNotOverlap)
{
    // No skip: the clip plays while the game holds; at 20 frames a second its second line
    // ("But something waits behind that door...", 2.2 s to 3.8 s) is due 60 ticks in.
    const std::string input = ThirdRate(CutInput("# The cut-scene", 360));
    const ProcessResult traced = Play("subtitle-lines", 100000, {"--fixed-step", "20"}, input);
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    std::smatch paused;
    ASSERT_TRUE(std::regex_search(traced.out, paused, std::regex("-> video pauses the player at tick ([0-9]+)\n"))) << traced.out;
    const std::string at = s_Root + "/subtitle-frames", frame = paused[1].str() + "+60";
    const ProcessResult drawn = Play("subtitle", 100000, {"--fixed-step", "20", "--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", frame}, input);
    if (NoGL(drawn))
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out.find("font size 0"), std::string::npos) << "the subtitles' font has a size of its own";
    char name[48];
    std::snprintf(name, sizeof name, "/frame-%06d-held-060.png", std::stoi(paused[1]));
    Picture p;
    p.rgb = FramePixels(at + name, p.width, p.height);
    ASSERT_FALSE(p.rgb.empty()) << name;
    const std::vector<std::pair<uint32_t, uint32_t>> rows = WhiteRowRuns(p, p.height * 3 / 4, p.height);
    ASSERT_EQ(rows.size(), 2u) << "two rows of white text, apart";
    // Each a row of text of its own (the font is 16 points, two pixels a point).
    for (const auto& [top, bottom] : rows)
        EXPECT_GE(bottom - top, 16u) << top << " to " << bottom;
    EXPECT_LT(rows[0].second, rows[1].first);
}

class WorldPixelsPanelTest : public WorldPlayTest
{
};

// On iPhone10,3 (the narrowest screen) the first map's level panel, shown from the right edge,
// lies wholly inside the screen: every column at either edge of the top band is the sky's.
TEST_F(WorldPixelsPanelTest, TheLevelPanelLiesInsideTheNotchedPhonesScreen)
{
    // The map opens with its panel; no tap takes it away.
    const std::string input = ThirdRate(TitleInput("panel-lines", "@+90 quit\n"));
    const std::vector<std::string> device{"--device", "iPhone10,3", "--fixed-step", "20"};
    const ProcessResult traced = Play("panel-lines", 100000, device, input);
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(traced.out, shown, std::regex("menu ([0-9]+) panel 0 0 0\n"))) << traced.out;
    // Slid in.
    const std::string frame = std::to_string(std::stoi(shown[1]) + 3);
    std::vector<std::string> options = device;
    options.insert(options.end(), {"--gfx", "gles3", "--dump-frames", s_Root + "/panel-frames", "--dump-frames-at", frame});
    const ProcessResult drawn = Play("panel", 100000, options, input);
    if (NoGL(drawn))
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    Picture p;
    p.rgb = FramePixels(s_Root + "/panel-frames/frame-" + std::string(6 - frame.size(), '0') + frame + ".png", p.width, p.height);
    ASSERT_FALSE(p.rgb.empty());
    ASSERT_EQ(p.width, 1125u);
    ASSERT_EQ(p.height, 2436u);
    // The panel's parchment shows in the top band, and at its two edges only the map's backdrop
    // (its sky and its mountains), none of the panel's parchment or frame.
    const uint32_t band = p.height * 3 / 10;
    EXPECT_GT(CountColour(p.rgb, p.width, p.height, {230, 221, 200}, 0, 0, int(p.width), int(band), 16), 100000) << "the panel is shown";
    int edge = 0;
    for (uint32_t y = 0; y < band; ++y)
        for (uint32_t x : {0u, 1u, 2u, p.width - 3, p.width - 2, p.width - 1})
        {
            const uint8_t* at = p.At(x, y);
            edge += at[0] > at[2] + 20; // the parchment and the frame's browns are redder than blue
        }
    EXPECT_EQ(edge, 0) << "pixels of the panel at the screen's edges";
}
} // namespace world_pixels
