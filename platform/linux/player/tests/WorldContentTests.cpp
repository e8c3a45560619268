// The sample world's content that the game asks for on every level: the hero's throw gear slots
// and timed effect groups, and the UI manager's item selection screen in the asset registry.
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
// its finish and makes the item selection screen, none of them short of content.
TEST_F(WorldContentTest, TheFirstLevelFindsTheGearGroupsAndScreensItAsksFor)
{
    const ProcessResult played = Play("content", kUntilQuit, {}, CutInput("# Map 1", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find(" results 0 "), std::string::npos) << "the hero finishes the first level\n" << played.out;
    const std::string all = played.out + played.err;
    for (const char* missing : {"Hero: no throw gear", "TimedEnableGroups: no group", "the asset registry has no prefab with"})
        EXPECT_EQ(all.find(missing), std::string::npos) << missing << "\n" << all;
}
} // namespace WorldContentTests
