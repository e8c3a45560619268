// The sample world's trail: on the third level (map 2) the hero jumps at the start and a quick
// swipe down over him starts his ground pound, whose gear leaves a trail while he drops.
#include <iterator>
#include <regex>
#include "platform/linux/player/tests/WorldPlay.h"

namespace WorldTrailTests
{
// More frames than the cut play-through needs: it quits by itself.
constexpr int kUntilQuit = 100000;

class WorldTrailTest : public WorldPlayTest
{
};

// Up to the fourth map's panel: one trail line inside the third level, after his jump there and
// before the creatures meet him, and the level still finished.
TEST_F(WorldTrailTest, TheHerosPoundLeavesHisTrailOnceOnTheThirdLevel)
{
    const ProcessResult played = Play("trail", kUntilQuit, {}, CutInput("# Map 3", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    ASSERT_NE(played.out.find(" results 0 0 2\n"), std::string::npos) << "the hero reaches the end\n" << played.out;
    const std::string span = LevelSpan(played.out, 2);
    const std::regex trail("(^|\n)level-trace F[0-9]+ trail\n");
    const auto first = std::sregex_iterator(span.begin(), span.end(), trail);
    ASSERT_EQ(std::distance(first, std::sregex_iterator()), 1) << span;
    const size_t at = span.find(" trail\n");
    const size_t jump = span.find("hero jump ");
    ASSERT_NE(jump, std::string::npos) << span;
    EXPECT_LT(jump, at) << "he pounds from the air";
    EXPECT_LT(at, span.find(" hurt ")) << span;
    for (int map : {0, 1})
        EXPECT_EQ(LevelSpan(played.out, map).find(" trail\n"), std::string::npos) << "map " << map;
}
} // namespace WorldTrailTests
