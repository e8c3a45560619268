// How the levels look on OpenGL ES: the terrain's fill is solid ground, drawn in its texture's
// own colours and not blended with the sky behind it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include "platform/linux/player/tests/WorldPlay.h"

class WorldLookTest : public WorldPlayTest
{
protected:
    // A frame two past the first level's HUD line (the transition has uncovered it), played at a third of the frame rate (GL draws
    // every frame, so every offset of the input is divided by three); the frame's file.
    static std::string LevelStartFrame(const std::string& name)
    {
        const std::string input = ThirdRate(StartInput(name, "@+120 quit\n"));
        const ProcessResult headless = Play(name + "-lines", 100000, {"--fixed-step", "20"}, input);
        std::smatch level;
        if (!std::regex_search(headless.out, level, std::regex("menu ([0-9]+) hud\n")))
        {
            ADD_FAILURE() << headless.out;
            return "";
        }
        const std::string frame = std::to_string(std::stoi(level[1]) + 2);
        const std::string at = s_Root + "/" + name;
        const ProcessResult drawn = Play(name, 100000, {"--fixed-step", "20", "--gfx", "gles3", "--dump-frames", at, "--dump-frames-at", frame}, input);
        if (drawn.out.find("gfx device intialization failed") != std::string::npos && std::getenv("CI") == nullptr)
            return "skip";
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        return at + "/frame-" + std::string(6 - frame.size(), '0') + frame + ".png";
    }
};

// The colours of the art's fill texture (to a few levels, as filtering blends neighbours) against
// the ground's half of the frame: the fill shows them over a wide area. Drawn translucent, it
// would show them mixed with the sky's blue, which the texture does not hold.
TEST_F(WorldLookTest, TheTerrainFillShowsItsTexturesColoursOpaque)
{
    const std::string path = LevelStartFrame("look-fill");
    if (path == "skip")
        GTEST_SKIP() << "no Mesa GL context on this machine";
    uint32_t width = 0, height = 0, textureWidth = 0, textureHeight = 0;
    const std::vector<uint8_t> rgb = FramePixels(path, width, height);
    const std::vector<uint8_t> texture = FramePixels(s_Root + "/art/terrain/grass-fill.png", textureWidth, textureHeight);
    ASSERT_FALSE(rgb.empty()) << path;
    ASSERT_FALSE(texture.empty());
    // Colours to 3 bits less a channel, each texture colour marking its cell and the neighbours.
    std::vector<bool> held(64 * 64 * 64, false);
    for (size_t i = 0; i + 2 < texture.size(); i += 3)
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db)
                {
                    const int r = std::clamp(texture[i] / 4 + dr, 0, 63), g = std::clamp(texture[i + 1] / 4 + dg, 0, 63), b = std::clamp(texture[i + 2] / 4 + db, 0, 63);
                    held[size_t(r * 64 + g) * 64 + size_t(b)] = true;
                }
    int64_t matching = 0;
    for (uint32_t y = height / 2; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            matching += held[size_t(p[0] / 4 * 64 + p[1] / 4) * 64 + size_t(p[2] / 4)] ? 1 : 0;
        }
    // The ground is three units deep under the grass, some thirty units of it across the view.
    EXPECT_GT(matching, int64_t(width) * height / 20) << matching << " of " << width * height / 2;
}
