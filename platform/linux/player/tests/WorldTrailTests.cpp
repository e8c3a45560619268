// The sample world's trail: on the fourth level (map 3) the hero jumps at the start and a quick
// swipe down over him starts his ground pound, whose gear leaves a trail while he drops.
#include <iterator>
#include <regex>
#include <string>
#include "platform/linux/player/tests/WorldPlay.h"

namespace WorldTrailTests
{
// More frames than the cut play-through needs: it quits by itself.
constexpr int kUntilQuit = 100000;

class WorldTrailTest : public WorldPlayTest
{
};

// Up to the fifth map's panel: one trail line inside the fourth level, after his jump there and
// before he walks into the start area, none on another level, and the level still finished.
TEST_F(WorldTrailTest, TheHerosPoundLeavesHisTrailOnceOnTheFourthLevel)
{
    const ProcessResult played = Play("trail", kUntilQuit, {}, CutInput("# Map 4", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    ASSERT_NE(played.out.find(" results 0 0 3\n"), std::string::npos) << "the hero reaches the end\n" << played.out;
    const std::string span = LevelSpan(played.out, 3);
    const std::regex trail("(^|\n)level-trace F[0-9]+ trail\n");
    ASSERT_EQ(std::distance(std::sregex_iterator(span.begin(), span.end(), trail), std::sregex_iterator()), 1) << span;
    const size_t at = span.find(" trail\n");
    const size_t jump = span.find("hero jump ");
    ASSERT_NE(jump, std::string::npos) << span;
    EXPECT_LT(jump, at) << "he pounds from the air";
    EXPECT_LT(at, span.find(" input 4\n")) << span;
    for (int map : {0, 1, 2})
        EXPECT_EQ(LevelSpan(played.out, map).find(" trail\n"), std::string::npos) << "map " << map;
}
} // namespace WorldTrailTests
