// The sample world's change from the map to the first level on OpenGL ES: the map's level panel
// leaves with the map, so it neither stands alone while the level loads nor shows over the level
// and its HUD.
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldTransitionTest : public WorldPlayTest
{
};

TEST_F(WorldTransitionTest, TheLevelPanelLeavesWithTheMap)
{
    const std::string input = ThirdRate(StartInput("transition", "@+90 quit\n"));
    const DrawnScreens drawn = Draw("transition", input, {{"panel 0 0 0", 2}, {"level 0 0 0", 0}, {"hud", 0}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    // The panel's cream face over the top of the frame.
    const auto panel = [](const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
        return CountColour(rgb, width, height, {238, 229, 207}, 150, 150, 600, 320, 12);
    };
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    drawn.Load("panel 0 0 0", 0, rgb, width, height);
    ASSERT_GE(panel(rgb, width, height), 5000) << "the panel over the map";
    drawn.Load("level 0 0 0", 0, rgb, width, height);
    EXPECT_LT(panel(rgb, width, height), 20) << "no panel as the level starts";
    drawn.Load("hud", 0, rgb, width, height);
    EXPECT_GE(CountColour(rgb, width, height, {31, 41, 89}, 350, 65, 540, 115), 250) << "the HUD's gem count";
    EXPECT_LT(panel(rgb, width, height), 20) << "no panel over the HUD";
}

} // namespace
