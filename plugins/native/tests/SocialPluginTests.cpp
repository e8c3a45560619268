// The sign-in plug-in over the GameKit stand-in: its events to "zintra_social" and the views it
// presents.
#include <gtest/gtest.h>
#include "platform/linux/gamekit/GameKitStandIn.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/tests/PluginTestSupport.h"

namespace
{
class SocialPluginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameKitStandIn::SetSynchronous(true);
        GameKitStandIn::Reset(GameKitMode::Sample);
        SocialCloseGameCenter();
        InstallRecordingAnswerSink();
        Events();
        GameKitStandIn::TakeCalls();
    }
    void TearDown() override { SetPluginAnswerSink(nullptr); }

    static std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(RecordedAnswersLock());
        std::vector<std::string> events;
        for (const RecordedAnswer& answer : RecordedAnswers())
            if (answer.object == kPluginSocialReceiver)
                events.push_back(answer.argument);
        RecordedAnswers().clear();
        return events;
    }
    static std::shared_ptr<GKGameCenterViewController> Shown()
    {
        return std::dynamic_pointer_cast<GKGameCenterViewController>(GameKitStandIn::PresentedView());
    }
};

TEST_F(SocialPluginTest, AShowEntryWhileTheViewIsOpenOnlyClosesIt)
{
    SocialShowAchievements();
    SocialShowLeaderboards();
    EXPECT_FALSE(GameKitStandIn::PresentedView());
    SocialShowAchievements();
    EXPECT_EQ(Events(), (std::vector<std::string>{"ui_open", "ui_close", "ui_open"}));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->viewState, 1);
    EXPECT_FALSE(Shown()->timeScopeSet);
}

TEST_F(SocialPluginTest, LeaderboardEntriesSetTheIdentifierOnlyWhenOneIsNamed)
{
    SocialShowLeaderboards();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(Shown()->leaderboardIdentifierSet);
    EXPECT_EQ(Shown()->leaderboardTimeScope, 0);
    SocialCloseGameCenter();
    SocialShowLeaderboard(nullptr, 1);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Shown()->leaderboardIdentifierSet);
    EXPECT_EQ(Shown()->leaderboardIdentifier, "");
    EXPECT_EQ(Shown()->leaderboardTimeScope, 1);
}

TEST_F(SocialPluginTest, DoneAndCloseSendUiCloseOnceAndACloseWithNothingOpenSendsNothing)
{
    SocialShowAchievements();
    EXPECT_TRUE(GameKitStandIn::PressDone());
    SocialCloseGameCenter();
    EXPECT_EQ(Events(), (std::vector<std::string>{"ui_open", "ui_close"}));
}

TEST_F(SocialPluginTest, SignInWhileSignedInAnswersAtOnceWithoutTheHandler)
{
    GameKitStandIn::SetAuthenticated(true);
    SocialAuthenticate();
    EXPECT_EQ(Events(), (std::vector<std::string>{"auth_statusChanged"}));
    EXPECT_TRUE(GameKitStandIn::TakeCalls().empty());
    EXPECT_EQ(SocialIsAuthenticated(), 1);
}

TEST_F(SocialPluginTest, APendingSignInViewIsShownOnceAndAnswersWhenPresented)
{
    GameKitStandIn::SetSignIn(GameKitSignIn::PresentView);
    SocialAuthenticate();
    EXPECT_TRUE(Events().empty());
    SocialShowAuthenticationIfNeeded();
    GameKitStandIn::FinishPresentations();
    SocialShowAuthenticationIfNeeded();
    EXPECT_EQ(Events(), (std::vector<std::string>{"ui_open", "ui_close", "auth_statusChanged"}));
    EXPECT_EQ(SocialIsAuthenticated(), 0);
    GameKitStandIn::FinishSignInView();
    EXPECT_EQ(Events(), (std::vector<std::string>{"auth_statusChanged"}));
    EXPECT_EQ(SocialIsAuthenticated(), 1);
}
} // namespace
