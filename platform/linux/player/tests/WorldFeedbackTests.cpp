// The sample world's answer to a refused buy: the play-through's Buy in the first map's market
// asks for more gems than the player has, and the market's refuse clip flashes its gem count red
// (on OpenGL ES) for half a second.
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldFeedbackTest : public WorldPlayTest
{
};

TEST_F(WorldFeedbackTest, ARefusedBuyFlashesTheMarketsGemCountRed)
{
    // At a third of the rate the Buy tap lands about 25 frames past the market's line; the clip
    // holds its red from 0.08 s to 0.4 s.
    const std::string input = ThirdRate(CutInput("# Map 0, the market closing", 90));
    const DrawnScreens drawn = Draw("refuse", input, {{"ui UnlockPanel", 20}, {"ui UnlockPanel", 29}, {"ui UnlockPanel", 45}});
    if (!drawn.onGL)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    const char* moments[] = {"before the buy", "after the refused buy", "once the clip has ended"};
    const int least[] = {0, 150, 0}, most[] = {10, 1 << 20, 10};
    for (size_t i = 0; i < 3; ++i)
    {
        std::vector<uint8_t> rgb;
        uint32_t width = 0, height = 0;
        drawn.Load("ui UnlockPanel", i, rgb, width, height);
        // The gem count right of its icon at the market's top right.
        const int red = CountColour(rgb, width, height, {230, 25, 25}, 540, 300, 700, 400, 40);
        EXPECT_GE(red, least[i]) << moments[i];
        EXPECT_LE(red, most[i]) << moments[i];
    }
}

} // namespace
