// The sample world at other pixel densities than the device's: the screens' UI keeps its size and
// place in points whatever the frames are rendered at, so the play-through that taps in points
// plays the same way, and a frame rendered at one pixel a point is the device's frame scaled down.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
struct Box
{
    double x = 0, y = 0, w = 0, h = 0;
};

struct Device
{
    const char* model;
    double scale;  // the device's pixels a point
    double width;  // its screen in points
    double height;
};

constexpr Device kDevices[] = {{"iPhone8,1", 2, 375, 667}, {"iPhone10,3", 3, 375, 812}};
constexpr double kScales[] = {1, 1.44, 2};

// What each screen shows side by side, none over another: the HUD, the pause menu, the options'
// rows, the market's purse.
const std::vector<std::vector<std::string>> kGroups = {
    {"PauseButton", "Health", "HealthLabel", "CounterIcon", "CounterLabel", "CounterValue", "TimerLabel", "TimerValue"},
    {"PauseTitle", "Resume", "Retry", "Leave", "Options", "SoundLabel", "SoundSwitch", "SubtitlesLabel", "SubtitlesSwitch"},
    {"SettingsTab", "SettingsSwitchRow(Clone)", "SettingsSound", "SettingsBack"},
    {"MarketTitle", "MarketGem", "MarketCoins"},
};

class WorldScaleTest : public WorldPlayTest
{
protected:
    // A tap at the box's centre, in points.
    static std::string Tap(int id, const Box& on, int after)
    {
        std::ostringstream at;
        at << on.x + on.w / 2 << " " << on.y + on.h / 2;
        return "@+" + std::to_string(after) + " touch " + std::to_string(id) + " began " + at.str() + "\n@+2 touch " + std::to_string(id) + " ended " +
               at.str() + "\n";
    }
    // A tap on the ground right of the hero walks him towards it.
    static std::string Walk(int id, int after) { return Tap(id, Box{355, 328, 10, 10}, after); }
    static std::string Key(int code, int after) { return "@+" + std::to_string(after) + " key " + std::to_string(code) + " down\n@+1 key " + std::to_string(code) + " up\n"; }

    // The rectangles "rect F NAME X Y W H" of the last frame traced, in points (pixels over
    // `scale`).
    static std::multimap<std::string, Box> LastRects(const std::string& out, double scale)
    {
        std::multimap<std::string, Box> rects;
        int last = -1;
        const std::regex line("rect ([0-9]+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+)\n");
        for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        {
            const int frame = std::stoi((*it)[1]);
            if (frame != last)
                rects.clear();
            last = frame;
            rects.emplace((*it)[2], Box{std::stod((*it)[3]) / scale, std::stod((*it)[4]) / scale, std::stod((*it)[5]) / scale, std::stod((*it)[6]) / scale});
        }
        return rects;
    }

    // The first map's level at `scale` pixels a point on the device, under `more` after the start
    // and a quit 40 frames later: the rectangles of the group's objects on the last frame.
    static std::multimap<std::string, Box> Shown(const Device& device, double scale, const std::vector<std::string>& group, const std::string& more)
    {
        std::vector<std::string> run{"--device", device.model};
        if (scale != device.scale)
            run.insert(run.end(), {"--render-scale", std::to_string(scale)});
        for (const std::string& name : group)
            run.insert(run.end(), {"--trace-rect", name});
        const std::string name = std::string("scale-") + device.model + "-" + std::to_string(int(scale * 100)) + "-" + group[0];
        const ProcessResult played = Play(name, 100000, run, StartInput(name, more + "@+40 quit\n"));
        EXPECT_EQ(played.exitCode, 0) << played.err;
        return LastRects(played.out, scale);
    }
};

// At 1, 1.44 and 2 pixels a point, on iPhone8,1 and iPhone10,3, the HUD, the pause menu, the
// options' rows and the market's purse stand where the device-size frames have them, within two
// points, and inside the screen, none over another of its screen.
TEST_F(WorldScaleTest, TheScreensKeepTheirLayoutInPointsAtEveryPixelDensity)
{
    for (const Device& device : kDevices)
    {
        SCOPED_TRACE(device.model);
        // The device's own density first: its frames are what the others are held against, and
        // the taps go where they show the buttons.
        std::vector<double> scales{device.scale};
        for (const double scale : kScales)
            if (scale != device.scale)
                scales.push_back(scale);
        Box options, resume, back;
        std::vector<std::vector<std::multimap<std::string, Box>>> screens;
        for (const double scale : scales)
        {
            SCOPED_TRACE(scale);
            // The HUD and the pause menu (Escape), the options (a tap on Options), the market
            // (the options closed, the menu too by Resume, two taps that walk the hero to its
            // keeper, E).
            const std::string pause = Key(27, 60);
            const std::vector<std::multimap<std::string, Box>> shown{Shown(device, scale, kGroups[0], pause), Shown(device, scale, kGroups[1], pause)};
            if (scale == device.scale)
            {
                ASSERT_EQ(shown[1].count("Options"), 1u);
                options = shown[1].find("Options")->second;
                resume = shown[1].find("Resume")->second;
            }
            const std::string opened = pause + Tap(4, options, 40);
            std::vector<std::multimap<std::string, Box>> all = shown;
            all.push_back(Shown(device, scale, kGroups[2], opened));
            if (scale == device.scale)
            {
                ASSERT_EQ(all[2].count("SettingsBack"), 1u);
                back = all[2].find("SettingsBack")->second;
            }
            all.push_back(Shown(device, scale, kGroups[3], opened + Tap(5, back, 40) + Tap(8, resume, 30) + Walk(6, 40) + Walk(7, 50) + Key(101, 100)));
            screens.push_back(all);
        }
        for (size_t s = 0; s < scales.size(); ++s)
            for (size_t g = 0; g < kGroups.size(); ++g)
            {
                SCOPED_TRACE(scales[s]);
                std::vector<Box> boxes;
                for (const std::string& name : kGroups[g])
                {
                    SCOPED_TRACE(name);
                    const auto shown = screens[s][g].equal_range(name), reference = screens[0][g].equal_range(name);
                    ASSERT_NE(shown.first, shown.second) << "shown";
                    ASSERT_EQ(std::distance(shown.first, shown.second), std::distance(reference.first, reference.second));
                    for (auto it = shown.first, at = reference.first; it != shown.second; ++it, ++at)
                    {
                        const Box &b = it->second, &r = at->second;
                        EXPECT_TRUE(b.x >= -0.5 && b.y >= -0.5 && b.x + b.w <= device.width + 0.5 && b.y + b.h <= device.height + 0.5)
                            << "off the screen: " << b.x << " " << b.y << " " << b.w << " " << b.h;
                        EXPECT_TRUE(std::abs(b.x - r.x) <= 2 && std::abs(b.y - r.y) <= 2 && std::abs(b.w - r.w) <= 2 && std::abs(b.h - r.h) <= 2)
                            << b.x << " " << b.y << " " << b.w << " " << b.h << " where the device's frame has " << r.x << " " << r.y << " " << r.w << " "
                            << r.h;
                        boxes.push_back(b);
                    }
                }
                for (size_t i = 0; i < boxes.size(); ++i)
                    for (size_t j = i + 1; j < boxes.size(); ++j)
                    {
                        const Box &a = boxes[i], &b = boxes[j];
                        const double across = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x), down = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                        EXPECT_FALSE(across > 0.5 && down > 0.5) << kGroups[g][0] << "'s screen: boxes " << i << " and " << j << " overlap";
                    }
            }
    }
}
// The world's play-through at one pixel a point taps its buttons where they show and plays the
// same screens and stores the same records as at the device's two.
TEST_F(WorldScaleTest, ThePlayThroughAtOnePixelAPointPlaysAsAtTheDevicesDensity)
{
    const ProcessResult device = Play("scale-play-2", 100000);
    const ProcessResult one = Play("scale-play-1", 100000, {"--render-scale", "1"});
    ASSERT_EQ(device.exitCode, 0) << device.err;
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.out.find(" end "), std::string::npos) << one.out;
    EXPECT_EQ(Lines(one.out, {"menu ", "record "}), Lines(device.out, {"menu ", "record "}));
}

// A frame rendered at one pixel a point is the device's frame at two, halved: the market over the
// first map's level, and the level with its HUD.
TEST_F(WorldScaleTest, AFrameAtOnePixelAPointIsTheDevicesFrameHalved)
{
    const std::string input = ThirdRate(CutInput("# Map 0, the market closing", 30));
    const std::vector<std::pair<std::string, int>> screens{{"hud", 10}, {"ui UnlockPanel", 20}};
    const DrawnScreens device = Draw("scale-frames-2", input, screens);
    if (!device.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const DrawnScreens one = Draw("scale-frames-1", input, screens, {"--render-scale", "1"});
    for (const auto& [screen, late] : screens)
    {
        SCOPED_TRACE(screen);
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", device.frames.at(screen)[0]);
        uint32_t w2 = 0, h2 = 0, w1 = 0, h1 = 0;
        const std::vector<uint8_t> big = FramePixels(device.dir + name, w2, h2);
        std::snprintf(name, sizeof name, "/frame-%06d.png", one.frames.at(screen)[0]);
        const std::vector<uint8_t> small = FramePixels(one.dir + name, w1, h1);
        ASSERT_EQ(w2, 750u);
        ASSERT_EQ(h2, 1334u);
        ASSERT_EQ(w1, 375u);
        ASSERT_EQ(h1, 667u);
        // Each pixel against the mean of the four it stands for.
        double difference = 0;
        for (uint32_t y = 0; y < h1; ++y)
            for (uint32_t x = 0; x < w1; ++x)
                for (int c = 0; c < 3; ++c)
                {
                    const auto at = [&](uint32_t bx, uint32_t by) { return int(big[(size_t(by) * w2 + bx) * 3 + c]); };
                    const double mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4.0;
                    difference += std::abs(mean - small[(size_t(y) * w1 + x) * 3 + c]);
                }
        EXPECT_LT(difference / (double(w1) * h1 * 3), 4.0);
    }
}
} // namespace
