// Progress reports through the report cache, descriptions with images, and leaderboard queries.
#include "api/social/GameCenterPlatform.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/GcAchievements.h"
#include "engine/social/GcLeaderboards.h"
#include "engine/social/tests/SocialTestSupport.h"

namespace
{
namespace S = RederEngine::SocialPlatforms;
using S::GameCenter::GameCenterPlatform;

class AchievementsAndLeaderboardsTest : public SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        m_Platform = New<GameCenterPlatform>();
        GameKitStandIn::SetAuthenticated(true);
        m_Platform->get_localUser();
        GameKitStandIn::TakeCalls();
        TakeTrace();
    }
    // The answer of one report, after its frame; "none" when nothing was queued.
    std::string Report(double percent)
    {
        std::string answer = "none";
        m_Platform->ReportProgress(Str("ach.one"), percent, S::BoolCallback::FromLambda([&answer](bool success) { answer = success ? "true" : "false"; }));
        Frames(1);
        return answer;
    }
    static std::vector<std::string> KitCalls(const char* prefix)
    {
        std::vector<std::string> matching;
        for (const std::string& call : GameKitStandIn::TakeCalls())
            if (call.rfind(prefix, 0) == 0)
                matching.push_back(call);
        return matching;
    }
    Ref<GameCenterPlatform> m_Platform;
};

TEST_F(AchievementsAndLeaderboardsTest, TheReportCacheAsksTheKitOnlyForProgressAboveWhatItHolds)
{
    EXPECT_EQ(Report(50), "true");
    EXPECT_EQ(GameKitStandIn::TakeCalls(), (std::vector<std::string>{"loadAchievements", "reportAchievements ach.one 50"}));
    for (const std::string& call : TakeTrace())
        EXPECT_NE(call.rfind("AchievementCallbackWrapper", 0), 0u) << "the load before the first report delivers nothing";
    EXPECT_EQ(Report(50), "false");
    EXPECT_TRUE(GameKitStandIn::TakeCalls().empty());
    EXPECT_EQ(Report(60), "true");
    EXPECT_EQ(GameKitStandIn::TakeCalls(), (std::vector<std::string>{"reportAchievements ach.one 60"}));
    EXPECT_EQ(Report(100), "true");
    EXPECT_EQ(Report(120), "false") << "a cached 100 is never reported again";
}

TEST_F(AchievementsAndLeaderboardsTest, LoadedAchievementsFillTheCacheAndReachTheScript)
{
    GameKitStandIn::AddAchievement("ach.one", 70);
    int count = -1;
    m_Platform->LoadAchievements(S::AchievementsCallback::FromLambda([&count](Ref<System::Array<S::SocialAchievement>> list) { count = list->get_Length(); }));
    Frames(1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Report(60), "false");
}

TEST_F(AchievementsAndLeaderboardsTest, DescriptionsWithOneFailingImageStoreEveryDescriptionAndTriggerOnce)
{
    GameKitStandIn::AddDescription("d.three", "Three", 30, true);
    Ref<System::Array<S::SocialAchievementDescription>> delivered;
    m_Platform->LoadAchievementDescriptions(
        S::DescriptionsCallback::FromLambda([&delivered](Ref<System::Array<S::SocialAchievementDescription>> list) { delivered = list; }));
    int stores = 0, images = 0;
    for (const std::string& call : TakeTrace())
    {
        stores += call.rfind("SetAchievementDescription rec", 0) == 0;
        images += call.rfind("SetAchievementDescriptionImage", 0) == 0;
    }
    EXPECT_EQ(stores, 3);
    EXPECT_EQ(images, 2);
    EXPECT_EQ(GetGameCenterCallbackCount(), 1u);
    Frames(1);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->get_Length(), 3);
    EXPECT_EQ((*delivered)[1]->get_points(), 20);
    EXPECT_FALSE((*delivered)[2]->get_image());
}

TEST_F(AchievementsAndLeaderboardsTest, TheTopScoreQueryAsksRankOneOfOneOverAllTime)
{
    GameKitStandIn::AddScore({"board", "G:1001", 40});
    GameKitStandIn::AddScore({"board", "G:1002", 90});
    Ref<System::Array<S::SocialScore>> scores;
    m_Platform->LoadScores(Str("board"), S::ScoresCallback::FromLambda([&scores](Ref<System::Array<S::SocialScore>> list) { scores = list; }));
    EXPECT_EQ(KitCalls("loadScores"), (std::vector<std::string>{"loadScores board from 1 count 1 time 2 players 0/0"}));
    ASSERT_TRUE(scores) << "the top score arrives directly";
    ASSERT_EQ(scores->get_Length(), 1);
    EXPECT_EQ((*scores)[0]->get_value(), 90);
    EXPECT_EQ((*scores)[0]->get_userID()->ToUtf8(), "G:1002");
}

TEST_F(AchievementsAndLeaderboardsTest, ALeaderboardWithoutALocalScoreGetsItsRangeAndTitleButNoLocalScore)
{
    GameKitStandIn::AddScore({"reder.sample", "G:1001", 40});
    Ref<S::SocialLeaderboard> board = m_Platform->CreateLeaderboard();
    board->set_id(Str("reder.sample"));
    bool answer = false;
    m_Platform->LoadScores(Ref<S::LeaderboardInterface>(board.Get()), S::BoolCallback::FromLambda([&answer](bool success) { answer = success; }));
    std::vector<std::string> names;
    for (const std::string& call : TakeTrace())
        names.push_back(call.substr(0, call.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"SetScores", "SetMaxRange", "SetTitle"}));
    Frames(1);
    EXPECT_TRUE(answer);
    EXPECT_EQ(board->get_scores()->get_Length(), 1);
    EXPECT_EQ(board->get_maxRange(), 1u);
    EXPECT_EQ(board->get_title()->ToUtf8(), "Sample board");
}

TEST_F(AchievementsAndLeaderboardsTest, AUserFilteredQueryLoadsThePlayersFirstAndIsNotLoadingUntilThen)
{
    GameKitStandIn::AddScore({"board", "G:1001", 40});
    GameKitStandIn::AddScore({"board", "G:1002", 50});
    GameKitStandIn::HoldLoads(true);
    Ref<S::SocialLeaderboard> board = m_Platform->CreateLeaderboard();
    board->set_id(Str("board"));
    auto filter = System::Array<System::String>::New(1);
    (*filter)[0] = Str("G:1001");
    board->SetUserFilter(filter);
    Ref<S::LeaderboardInterface> query(board.Get());
    m_Platform->LoadScores(query, nullptr);
    EXPECT_EQ(KitCalls("load"), (std::vector<std::string>{"loadPlayers 1"}));
    EXPECT_FALSE(m_Platform->GetLoading(query));
    GameKitStandIn::ReleaseLoads();
    EXPECT_EQ(KitCalls("loadScores"), (std::vector<std::string>{"loadScores board from 1 count 10 time 2 players 0/1"}));
    EXPECT_TRUE(m_Platform->GetLoading(query));
    GameKitStandIn::HoldLoads(false);
    GameKitStandIn::ReleaseLoads();
    EXPECT_FALSE(m_Platform->GetLoading(query));
    ASSERT_EQ(board->get_scores()->get_Length(), 1);
    EXPECT_EQ((*board->get_scores())[0]->get_value(), 40);
}

TEST_F(AchievementsAndLeaderboardsTest, GetLoadingAnswersFromTheOldestLoadOfTheLeaderboard)
{
    Ref<S::SocialLeaderboard> board = m_Platform->CreateLeaderboard();
    Ref<S::LeaderboardInterface> query(board.Get());
    GameKitStandIn::HoldLoads(true);
    m_Platform->LoadScores(query, nullptr);
    GameKitStandIn::HoldLoads(false);
    m_Platform->LoadScores(query, nullptr);
    EXPECT_TRUE(m_Platform->GetLoading(query)) << "the first load still runs, the second has finished";
    GameKitStandIn::ReleaseLoads();
    EXPECT_FALSE(m_Platform->GetLoading(query));
}

TEST_F(AchievementsAndLeaderboardsTest, WithoutGameKitNothingReachesTheKitAndNothingAnswers)
{
    UseGameKit(GameKitMode::None);
    std::string reset = "none";
    GameCenterPlatform::ResetAllAchievements(S::BoolCallback::FromLambda([&reset](bool success) { reset = success ? "true" : "false"; }));
    GameCenterPlatform::ShowLeaderboardUI(Str("board"), S::SocialTimeScope::Week);
    // The bridge's own calls, past the script's gate.
    GameCenter::GcAchievementDescription::ShowAchievementsUI();
    GameCenter::GcLeaderboard::ShowLeaderboardUI(nullptr, 0);
    GameCenter::GcAchievement::ReportProgress("ach.one", 50, nullptr);
    GameCenter::GcScore::ReportScore(5, "board", nullptr);
    GameCenter::GcScore::LoadScores("board", nullptr);
    const intptr_t load = GameCenter::GcLeaderboard::LoadScores(nullptr, "board", 1, 10, nullptr, 0, 2, nullptr);
    EXPECT_FALSE(GameCenter::GcLeaderboard::Loading(load));
    GameCenter::GcLeaderboard::Dispose(load);
    Frames(3);
    EXPECT_EQ(reset, "none") << "a reset without GameKit never answers";
    EXPECT_TRUE(GameKitStandIn::TakeCalls().empty());
    EXPECT_FALSE(GameKitStandIn::PresentedView());
    EXPECT_TRUE(TakeFocusChanges().empty());
    EXPECT_EQ(GetGameCenterCallbackCount(), 0u);
}

TEST_F(AchievementsAndLeaderboardsTest, TheViewsOpenOnTheirPageAndDoneRegainsFocus)
{
    m_Platform->ShowAchievementsUI();
    auto view = std::dynamic_pointer_cast<GKGameCenterViewController>(GameKitStandIn::PresentedView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->viewState, 1);
    EXPECT_TRUE(GameKitStandIn::PressDone());
    EXPECT_FALSE(GameKitStandIn::PresentedView());
    GameCenterPlatform::ShowLeaderboardUI(nullptr, S::SocialTimeScope::Week);
    view = std::dynamic_pointer_cast<GKGameCenterViewController>(GameKitStandIn::PresentedView());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->leaderboardIdentifierSet);
    EXPECT_EQ(view->leaderboardIdentifier, "");
    EXPECT_EQ(view->leaderboardTimeScope, 1);
    m_Platform->ShowLeaderboardUI();
    view = std::dynamic_pointer_cast<GKGameCenterViewController>(GameKitStandIn::PresentedView());
    EXPECT_FALSE(view->leaderboardIdentifierSet);
    EXPECT_FALSE(view->timeScopeSet);
}
} // namespace
