// The sample world's play-through from the title to the last results: its screens, its traces,
// its progress and two of its frames.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
// More frames than the play-through needs: it quits after the last results.
constexpr int kWholeRun = 100000;
// The player's ticks up to a little past the first level's first hero rectangle once it shows.
constexpr int kFirstLevelTicks = 230;

// The frames' check plays on GL: a suite (and so a test process) of its own, beside the
// play-through's.
class WorldPlayFrameTest : public WorldPlayTest
{
};

// The first frames on each back end print no error line: a scratch chunk without storage on Metal
// once dropped the dynamic batches and left their job memory behind.
TEST_F(WorldPlayTest, StartsOnEveryBackEndWithoutAnErrorLine)
{
    static const char* const kMarks[] = {"ERROR:", "is outside the buffer", "do not fit their buffers", "Internal: ", "could not be loaded"};
    for (const char* device : {"null", "gles3", "metal"})
    {
        // Eight frames: the job-temp allocator reports what outlives four.
        const ProcessResult played = Play(std::string("start-") + device, 8, {"--gfx", device});
        EXPECT_EQ(played.exitCode, 0) << device << "\n" << played.err;
        std::istringstream lines(played.out + played.err);
        for (std::string line; std::getline(lines, line);)
            for (const char* mark : kMarks)
                EXPECT_EQ(line.find(mark), std::string::npos) << device << ": " << line;
    }
}

// The screens from the title (its prompt looked up) and the cut-scene through the five maps'
// results and back to the map, the pause menu and then the market opened and closed once in the
// first level, the end line, the hero's rectangle while the levels run and the traced elements as
// they act; two runs print the same lines.
TEST_F(WorldPlayTest, PlaysFromTheTitleThroughEveryMapsResultsTheSameWayTwice)
{
    ProcessResult first, second;
    // The two runs share nothing, so they play side by side.
    std::thread other([&] { second = Play("second", kWholeRun); });
    first = Play("first", kWholeRun);
    other.join();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out.find("Exception"), std::string::npos) << first.out;
    // The title's prompt from the Localisation asset.
    EXPECT_NE(first.out.find("\ntitle prompt Tap to start\n"), std::string::npos) << first.out;
    std::vector<std::string> expected{"title", "cutscene"};
    for (int map = 0; map < 5; ++map)
    {
        const std::string address = "0 0 " + std::to_string(map);
        for (const char* screen : {"map ", "panel ", "level "})
            expected.push_back(screen + address);
        expected.push_back("hud");
        if (map == 0)
            expected.insert(expected.end(), {"ui PauseMenu", "ui Closed", "ui UnlockPanel", "ui Closed"});
        expected.push_back("results " + address);
    }
    expected.push_back("map 0 0 4");
    std::vector<std::string> screens = Screens(first.out);
    ASSERT_EQ(screens.size(), expected.size() + 1) << first.out;
    EXPECT_TRUE(std::regex_match(screens.back(), std::regex("end [0-9a-f]{16}"))) << screens.back();
    EXPECT_NE(first.out.find("\nmenu records completed true\n"), std::string::npos) << first.out;
    screens.resize(expected.size());
    EXPECT_EQ(screens, expected);

    // The hero's rectangle on the frame's 750 x 1334 pixels, every 60 frames while a level runs.
    const std::vector<std::string> rects = Lines(first.out, {"hero rect "});
    EXPECT_GE(rects.size(), 5u);
    const std::regex rect("hero rect ([0-9]+) (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)");
    for (const std::string& line : rects)
    {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, rect)) << line;
        EXPECT_EQ(std::stoi(m[1]) % 60, 0) << line;
        // On the rope his pose swings, so the long side may lie either way.
        EXPECT_GT(std::min(std::stoi(m[4]), std::stoi(m[5])), 10) << line;
        EXPECT_GT(std::max(std::stoi(m[4]), std::stoi(m[5])), 40) << line;
        EXPECT_GE(std::stoi(m[2]), 0) << line;
        EXPECT_LE(std::stoi(m[2]) + std::stoi(m[4]), 750) << line;
    }

    // Each map's traced elements, while that map runs: the second's plate, the condition it
    // satisfies through the counter and its pickup, the fourth's trigger area.
    const struct
    {
        int map;
        std::vector<std::string> traces;
    } traced[] = {
        {1, {" input 1\n", " input 3\n", " pickup 0\n"}},
        {3, {" input 4\n"}},
    };
    for (const auto& [map, traces] : traced)
    {
        const std::string span = LevelSpan(first.out, map);
        for (const std::string& trace : traces)
        {
            const size_t at = span.find(trace);
            ASSERT_NE(at, std::string::npos) << map << trace;
            EXPECT_EQ(span.compare(span.rfind('\n', at) + 1, 13, "level-trace F"), 0) << map << trace;
        }
    }

    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Lines(first.out, {"menu ", "title ", "hero rect ", "level-trace "}), Lines(second.out, {"menu ", "title ", "hero rect ", "level-trace "}));
}

// On OpenGL ES, in one run: the title two frames past its screen line, its name and prompt in
// their dark blue over the backdrop, the name in the top half, and no flat screen; the first
// level at the first frame its hero's rectangle is printed for once it shows (dumped frames count the game's
// frames, which stand still while the cut-scene plays), the hero drawn by its pose (several
// colours inside the rectangle) over the Grass terrain's edge.
TEST_F(WorldPlayFrameTest, TheTitleAndALevelFrameShowWhatTheyPrint)
{
    // Where the level's hero rectangles fall, from a run without drawing.
    const ProcessResult traced = Play("frames-traced", kFirstLevelTicks, {}, CutInput("# Map 1", 0));
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    std::smatch rect;
    // Once the transition has uncovered the level, which its HUD line tells.
    const std::string level = LevelSpan(traced.out, 0);
    const size_t shown = level.find(" hud\n");
    ASSERT_NE(shown, std::string::npos) << traced.out;
    const std::string span = level.substr(shown);
    const std::regex rectLine("hero rect ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n");
    ASSERT_TRUE(std::regex_search(span, rect, rectLine)) << traced.out;
    const std::string frame = rect[1];
    const uint32_t left = uint32_t(std::stoul(rect[2])), top = uint32_t(std::stoul(rect[3])), w = uint32_t(std::stoul(rect[4])), h = uint32_t(std::stoul(rect[5]));

    const std::string at = s_Root + "/frames";
    const ProcessResult drawn =
        Play("frames", kFirstLevelTicks, {"--gfx", "gles3", "--dump-frames", at + "/frames", "--dump-frames-at", "3," + frame}, CutInput("# Map 1", 0));
    if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_NE(drawn.out.find("menu 1 title\n"), std::string::npos) << drawn.out;

    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb = FramePixels(at + "/frames/frame-000003.png", width, height);
    ASSERT_FALSE(rgb.empty());
    const std::array<int, 3> text{32, 48, 96};
    int64_t textTop = 0, textBottom = 0;
    std::set<uint32_t> colours;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            if (std::abs(p[0] - text[0]) <= 24 && std::abs(p[1] - text[1]) <= 24 && std::abs(p[2] - text[2]) <= 24)
                ++(y < height / 2 ? textTop : textBottom);
        }
    EXPECT_GE(textTop, 2000) << "the name";
    EXPECT_GE(textBottom, 500) << "the prompt";
    EXPECT_GT(colours.size(), 64u);

    EXPECT_NE(drawn.out.find("hero rect " + frame + " "), std::string::npos) << "drawing moves no frame";
    char name[32];
    std::snprintf(name, sizeof name, "/frames/frame-%06d.png", std::stoi(frame));
    rgb = FramePixels(at + name, width, height);
    ASSERT_FALSE(rgb.empty());
    ASSERT_LE(left + w, width);
    ASSERT_LE(top + h + h / 3, height);
    std::set<uint32_t> inside;
    for (uint32_t y = top; y < top + h; ++y)
        for (uint32_t x = left; x < left + w; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            inside.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GE(inside.size(), 4u);
    // Just under the hero's feet the rows differ from those a third of his height below: the
    // terrain's edge over its fill.
    const auto row = [&](uint32_t y) { return std::vector<uint8_t>(&rgb[(size_t(y) * width + left) * 3], &rgb[(size_t(y) * width + left + w) * 3]); };
    EXPECT_NE(row(top + h + 2), row(top + h + h / 3));
}
// The README's example of what scripts/play prints is what the play-through prints today: each of
// its lines in order ("..." stands for the lines it leaves out), and its summary line up to the
// frame times, which differ from run to run.
TEST_F(WorldPlayTest, TheReadmesExampleLinesAreWhatThePlayThroughPrints)
{
    const std::string readme = ReadFile((std::filesystem::path(REDER_WORLD_DESCRIPTION).parent_path() / "../../README.md").string());
    const size_t from = readme.find("\n    menu 1 title\n");
    ASSERT_NE(from, std::string::npos) << "the README's example";
    std::vector<std::string> example;
    std::istringstream lines(readme.substr(from + 1));
    for (std::string line; std::getline(lines, line) && line.compare(0, 4, "    ") == 0;)
        example.push_back(line.substr(4));
    ASSERT_GT(example.size(), 10u);
    const ProcessResult played = Play("readme", kWholeRun);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::istringstream out(played.out);
    std::vector<std::string> printed;
    for (std::string line; std::getline(out, line);)
        printed.push_back(line);
    auto at = printed.begin();
    for (const std::string& line : example)
    {
        if (line == "...")
            continue;
        const std::string::size_type times = line.find(", mean frame time");
        const std::string wanted = times == std::string::npos ? line : line.substr(0, times);
        at = std::find_if(at, printed.end(), [&](const std::string& p) { return p.compare(0, wanted.size(), wanted) == 0 && (times != std::string::npos || p.size() == wanted.size()); });
        ASSERT_NE(at, printed.end()) << "the README's line \"" << line << "\" is not printed where it stands\n" << played.out;
        ++at;
    }
}
} // namespace

