#include <gtest/gtest.h>
#include "platform/linux/gamekit/GameKitStandIn.h"

namespace
{
class GameKitStandInTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameKitStandIn::SetSynchronous(true);
        GameKitStandIn::Reset(GameKitMode::Sample);
    }
};

TEST_F(GameKitStandInTest, TheModeDecidesWhetherTheFrameworkLoads)
{
    EXPECT_TRUE(NSBundleLoadFramework("/System/Library/Frameworks/GameKit.framework"));
    GameKitStandIn::Reset(GameKitMode::None);
    EXPECT_FALSE(NSBundleLoadFramework("/System/Library/Frameworks/GameKit.framework"));
    EXPECT_FALSE(NSClassExists("GKLocalPlayer"));
}

TEST_F(GameKitStandInTest, SignInRunsTheHandlerAsSteered)
{
    std::vector<std::string> runs;
    auto handler = [&](UIViewControllerRef view, GKErrorRef error) {
        runs.push_back(std::string(view ? "view" : "none") + (error ? " " + error->localizedDescription : "") +
                       (GKLocalPlayer::localPlayer()->isAuthenticated() ? " in" : " out"));
    };
    GKLocalPlayer::localPlayer()->setAuthenticateHandler(handler);
    GameKitStandIn::SetAuthenticated(false);
    GameKitStandIn::SetSignIn(GameKitSignIn::Fail, "no network");
    GKLocalPlayer::localPlayer()->setAuthenticateHandler(handler);
    GameKitStandIn::SetSignIn(GameKitSignIn::PresentView);
    GKLocalPlayer::localPlayer()->setAuthenticateHandler(handler);
    GameKitStandIn::FinishSignInView();
    EXPECT_EQ(runs, (std::vector<std::string>{"none in", "none no network out", "view out", "none in"}));
}

TEST_F(GameKitStandInTest, ALeaderboardLoadRanksByValueWithinItsRangeAndPlayers)
{
    GameKitStandIn::AddScore({"board", "G:1001", 10});
    GameKitStandIn::AddScore({"board", "G:1000", 30});
    GameKitStandIn::AddScore({"board", "G:1002", 20});
    GameKitStandIn::AddScore({"other", "G:1002", 99});
    auto board = std::make_shared<GKLeaderboard>();
    board->identifier = "board";
    board->range = {2, 5};
    std::vector<std::string> seen;
    board->loadScoresWithCompletionHandler([&](const GKScoreList* scores, GKErrorRef) {
        for (const GKScoreRef& score : *scores)
            seen.push_back(score->player->playerID + "#" + std::to_string(score->rank));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"G:1002#2", "G:1001#3"}));
    EXPECT_EQ(board->maxRange, 3u);
    ASSERT_TRUE(board->localPlayerScore);
    EXPECT_EQ(board->localPlayerScore->value, 30);

    auto friends = std::make_shared<GKLeaderboard>(GKPlayerList{board->localPlayerScore->player});
    friends->identifier = "board";
    size_t count = 0;
    friends->loadScoresWithCompletionHandler([&](const GKScoreList* scores, GKErrorRef) { count = scores->size(); });
    EXPECT_EQ(count, 1u);
}

TEST_F(GameKitStandInTest, DoneFinishesOnlyAPresentedGameCenterView)
{
    EXPECT_FALSE(GameKitStandIn::PressDone());
    auto view = std::make_shared<GKGameCenterViewController>();
    int finished = 0;
    view->gameCenterDelegate = [&](GKGameCenterViewController&) { ++finished; };
    HostRootViewController().presentViewController(view, true, nullptr);
    EXPECT_TRUE(GameKitStandIn::PressDone());
    EXPECT_EQ(finished, 1);
}

TEST_F(GameKitStandInTest, TheQueueThreadRunsCompletionsInOrder)
{
    GameKitStandIn::SetSynchronous(false);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        GKAchievement::resetAchievementsWithCompletionHandler([&order, i](GKErrorRef) { order.push_back(i); });
    GameKitStandIn::WaitUntilIdle();
    GameKitStandIn::SetSynchronous(true);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}
} // namespace
