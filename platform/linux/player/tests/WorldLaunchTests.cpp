// The sample world's hero launch: on the fourth level (map 3) a mushroom grows under the hero
// and launches him through his own launch, which posts his launch sound; no other level does.
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include "platform/linux/player/tests/WorldPlay.h"

namespace WorldLaunchTests
{
// More frames than the cut play-through needs: it quits by itself.
constexpr int kUntilQuit = 100000;
// The art's "Play_Jump", which the hero posts for his jumps and his launches alike.
const std::string kJumpSound = "3689126666";

class WorldLaunchTest : public WorldPlayTest
{
};

// The frames of the hero's posts of the sound that the game did not print as a jump (his take-off
// shows up to two frames after the post, as his air state starts with the next physics step).
std::set<int> UnprintedPosts(const std::string& span)
{
    std::set<int> jumps;
    const std::regex jump("hero jump ([0-9]+)\n");
    for (std::sregex_iterator m(span.begin(), span.end(), jump), end; m != end; ++m)
        jumps.insert(std::stoi((*m)[1]));
    std::set<int> posts;
    const std::regex post("sound ([0-9]+) PostEvent " + kJumpSound + " Hero\\(Clone\\)");
    for (std::sregex_iterator m(span.begin(), span.end(), post), end; m != end; ++m)
        if (const int frame = std::stoi((*m)[1]); jumps.count(frame) + jumps.count(frame + 1) + jumps.count(frame + 2) == 0)
            posts.insert(frame);
    return posts;
}

// Up to the fifth map's panel: one launch sound and one trace line for it inside the fourth level,
// none before it, and the level still finished.
TEST_F(WorldLaunchTest, TheMushroomLaunchPostsTheHerosLaunchSoundOnTheFourthLevel)
{
    const ProcessResult played = Play("launch", kUntilQuit, {"--trace-sound"}, CutInput("# Map 4", 60));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out.find("Exception"), std::string::npos) << played.out;
    ASSERT_NE(played.out.find(" results 0 0 3\n"), std::string::npos) << "the hero reaches the end\n" << played.out;
    const std::string span = LevelSpan(played.out, 3);
    EXPECT_EQ(UnprintedPosts(span).size(), 1u) << span;
    // The trace's line for the launch, after the pad and the spring, which throw him otherwise.
    const std::regex launch("(^|\n)level-trace F[0-9]+ hero-launch\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(span.begin(), span.end(), launch), std::sregex_iterator()), 1) << span;
    EXPECT_GT(span.find(" hero-launch\n"), span.find(" launcher\n")) << span;
    EXPECT_GT(span.find(" hero-launch\n"), span.find(" spring\n")) << span;
    for (int map : {0, 1, 2})
        EXPECT_TRUE(UnprintedPosts(LevelSpan(played.out, map)).empty()) << "map " << map << "\n" << LevelSpan(played.out, map);
}
} // namespace WorldLaunchTests
