// The sample world's records as the player meets them: the gems a run collects counted into the
// results, the stored record, the map's panel and the market's purse; the run's attempts and its
// time, which becomes the best time the results and the map's panel show afterwards.
#include <regex>
#include <string>
#include <vector>
#include "platform/linux/player/tests/WorldPlay.h"

namespace
{
class WorldRecordsTest : public WorldPlayTest
{
protected:
    // The first map walked straight to its end past its three gems (the world's walk taps,
    // without the pause menu and the market), the results left to play out, the touch that
    // returns to the map (which opens on the second map), then a tap on the first map's node,
    // whose panel then slides in again.
    static const ProcessResult& FirstRunAndBack()
    {
        const std::string walk = "@+80 touch 5 began 360 333\n@+2 touch 5 ended 360 333\n"
                                 "@+50 touch 6 began 360 333\n@+2 touch 6 ended 360 333\n"
                                 "@+50 touch 24 began 360 333\n@+2 touch 24 ended 360 333\n"
                                 "@+50 touch 25 began 360 333\n@+2 touch 25 ended 360 333\n"
                                 "@+50 touch 18 began 360 333\n@+2 touch 18 ended 360 333\n"
                                 "@+600 touch 7 began 187 333\n@+2 touch 7 ended 187 333\n"
                                 "@+200 touch 8 began 54 267\n@+2 touch 8 ended 54 267\n@+200 quit\n";
        static const ProcessResult played = Play("records", 100000, {}, StartInput("records", walk));
        return played;
    }
};

// Three gems: the results count them, the stored record holds them, the market's purse has
// them to spend, and the first map's panel shows them against its three; the second map, which
// has none, shows 0 of its threshold.
TEST_F(WorldRecordsTest, TheCollectedGemsCountInTheResultsTheRecordThePanelAndThePurse)
{
    const ProcessResult& played = FirstRunAndBack();
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(Lines(played.out, {"record "}), (std::vector<std::string>{"record 0 0 0 completed true collected 3 purse 3"})) << played.out;
    std::smatch results;
    ASSERT_TRUE(std::regex_search(played.out, results, std::regex("results texts 0 0 0 attempts ([0-9]+) time ([0-9:]+) best ([0-9:-]+) gems ([0-9]+)\n")))
        << played.out;
    EXPECT_EQ(results[4], "3") << "the results' gem line";
    const std::vector<std::string> panels = Lines(played.out, {"panel texts "});
    ASSERT_EQ(panels.size(), 2u) << played.out;
    EXPECT_EQ(panels[0].substr(0, 22), "panel texts 0 0 1 0/1 ");
    EXPECT_EQ(panels[1].substr(0, 22), "panel texts 0 0 0 3/3 ");
}

// The first win: no failed attempt before it, and the run's time is the best time in the results
// (once the time has counted up and flown onto the best) and on the first map's panel afterwards.
TEST_F(WorldRecordsTest, AFirstWinShowsNoFailedAttemptAndItsTimeAsTheBestTime)
{
    const ProcessResult& played = FirstRunAndBack();
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::smatch results;
    ASSERT_TRUE(std::regex_search(played.out, results, std::regex("results texts 0 0 0 attempts ([0-9]+) time ([0-9:]+) best ([0-9:-]+) gems")))
        << played.out;
    EXPECT_EQ(results[1], "0") << "the run state's attempts counter counts the failed tries";
    const std::string time = results[2];
    EXPECT_NE(time, "0:00");
    EXPECT_EQ(results[3], time);
    const std::vector<std::string> panels = Lines(played.out, {"panel texts 0 0 0 "});
    ASSERT_EQ(panels.size(), 1u) << played.out;
    EXPECT_EQ(panels[0], "panel texts 0 0 0 3/3 1:00 / " + time);
}
} // namespace
