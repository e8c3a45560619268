// The sample world's flow around its levels: the cut-scene after the title, skipped with two
// taps, and the progress a second start finds on the map.
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldFlowTest : public WorldPlayTest
{
};

// The title's tap plays the cut-scene; the world's two taps skip it long before its five seconds
// end (the game stands still while it plays, so its frames barely move), and the map follows.
TEST_F(WorldFlowTest, TheCutSceneAfterTheTitleIsSkippedWithTwoTaps)
{
    const ProcessResult played = Play("cutscene", 100000, {}, CutInput("# Map 0", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<std::string> screens = Screens(played.out);
    ASSERT_GE(screens.size(), 3u) << played.out;
    EXPECT_EQ(std::vector<std::string>(screens.begin(), screens.begin() + 3), (std::vector<std::string>{"title", "cutscene", "map 0 0 0"}));
    EXPECT_NE(played.out.find(" frames,"), std::string::npos);
    // Played out, the clip's 300 ticks would come before the map's; the cut input quits 60 ticks
    // after the second tap, so the map's line shows only when the taps skipped it.
    const ProcessResult untouched = Play("cutscene-untouched", 100000, {}, CutInput("# The cut-scene", 40));
    ASSERT_EQ(untouched.exitCode, 0) << untouched.err;
    const std::vector<std::string> waiting = Screens(untouched.out);
    EXPECT_EQ(waiting, (std::vector<std::string>{"title", "cutscene"})) << "no taps: the clip still plays";
}

// The save records: a run that finishes the first map leaves it done, so a second start with
// the same folders opens the map on the second map, which the map line shows open after the
// first one done, and its panel; fresh folders start on the first, the only one open.
TEST_F(WorldFlowTest, ASecondStartShowsTheFirstLevelDoneAndTheSecondOpen)
{
    const ProcessResult played = Play("progress", 100000, {}, CutInput("# Map 1", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find(" results 0 0 0\n"), std::string::npos) << played.out;
    const ProcessResult again = Play("progress", 150);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::vector<std::string> screens = Screens(again.out);
    ASSERT_GE(screens.size(), 4u) << again.out;
    EXPECT_EQ(screens[2], "map 0 0 1");
    EXPECT_EQ(screens[3], "panel 0 0 1");
    EXPECT_EQ(Lines(again.out, {"map nodes "}).at(0), "map nodes done open locked locked locked");

    const ProcessResult fresh = Play("fresh", 150);
    ASSERT_GE(Screens(fresh.out).size(), 3u) << fresh.out;
    EXPECT_EQ(Screens(fresh.out)[2], "map 0 0 0");
    EXPECT_EQ(Lines(fresh.out, {"map nodes "}).at(0), "map nodes open locked locked locked locked");
}
} // namespace
