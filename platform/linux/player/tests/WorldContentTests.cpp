// The sample world's content that the game asks for on every level: the hero's throw gear slots
// and timed effect groups, the UI manager's item selection screen in the asset registry and the
// first level's signpost skeleton with its atlas; and the map's backdrop at its picture's
// proportions.
#include <regex>
#include <string>
#include "platform/linux/player/tests/WorldPlay.h"

namespace WorldContentTests
{
// More frames than the cut play-through needs: it quits by itself.
constexpr int kUntilQuit = 100000;

class WorldContentTest : public WorldPlayTest
{
};

// Up to the second map: the first level equips the record's gear, ends the hero's protection at
// its finish and makes the item selection screen, and its signpost reads its skeleton through its
// atlas, none of them short of content.
TEST_F(WorldContentTest, TheFirstLevelFindsTheGearGroupsAndScreensItAsksFor)
{
    const ProcessResult played = Play("content", kUntilQuit, {}, CutInput("# Map 1", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find(" results 0 "), std::string::npos) << "the hero finishes the first level\n" << played.out;
    const std::string all = played.out + played.err;
    for (const char* missing : {"Hero: no throw gear", "TimedEnableGroups: no group", "the asset registry has no prefab with", "for skeleton data asset",
                                "for atlas asset", "Region not found in atlas", "Animation not found"})
        EXPECT_EQ(all.find(missing), std::string::npos) << missing << "\n" << all;
}
// The map's sky is the art's far parallax picture (the sprite is the whole picture), scaled alike
// across and up, so its mountains keep the picture's proportions, within 5%.
TEST_F(WorldContentTest, TheMapsBackdropKeepsItsPicturesAspect)
{
    const std::string screens = ReadFile(s_Root + "/art/world/screens.txt");
    std::smatch sprite, scale;
    ASSERT_TRUE(std::regex_search(screens, sprite, std::regex("component SpriteRenderer on MapSky m_Sprite=@asset:ParallaxFar "))) << "the map's sky";
    ASSERT_TRUE(std::regex_search(screens, scale, std::regex("component Transform on MapSky m_LocalScale=\\(([-0-9.]+), ([-0-9.]+), ")));
    EXPECT_NEAR(std::stod(scale[1]) / std::stod(scale[2]), 1.0, 0.05);
}
} // namespace WorldContentTests
