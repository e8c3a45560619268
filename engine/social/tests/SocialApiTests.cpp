// The managed API's gate before sign-in and its objects, and the local sample platform.
#include "api/social/GameCenterPlatform.h"
#include "api/social/LocalSocialPlatform.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/tests/SocialTestSupport.h"

namespace
{
namespace S = RederEngine::SocialPlatforms;
using S::GameCenter::GameCenterPlatform;

class SocialApiTest : public SocialTest
{
};

TEST_F(SocialApiTest, AReportBeforeSignInAnswersFalseWithOneLogEntryAndNoKitCall)
{
    Ref<GameCenterPlatform> platform = New<GameCenterPlatform>();
    platform->get_localUser();
    GameKitStandIn::TakeCalls();
    const size_t before = m_Log.Count();
    std::string answer = "none";
    platform->ReportProgress(Str("a"), 10, S::BoolCallback::FromLambda([&answer](bool success) { answer = success ? "true" : "false"; }));
    EXPECT_EQ(answer, "false");
    EXPECT_EQ(m_Log.Count(), before + 1);
    EXPECT_TRUE(GameKitStandIn::TakeCalls().empty());
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(SocialApiTest, TheLocalUserFillsItselfOnceSignedIn)
{
    Ref<GameCenterPlatform> platform = New<GameCenterPlatform>();
    Ref<S::SocialLocalUser> user = Cast<S::SocialLocalUser>(platform->get_localUser());
    EXPECT_EQ(user->get_id()->ToUtf8(), S::kDefaultUserID);
    EXPECT_FALSE(user->get_authenticated());
    GameKitStandIn::SetAuthenticated(true);
    platform->get_localUser();
    EXPECT_EQ(user->get_id()->ToUtf8(), "G:1000");
    EXPECT_EQ(user->get_userName()->ToUtf8(), "Sample Player");
}

TEST_F(SocialApiTest, TheActivePlatformIsAGameCenterPlatformUntilOneIsSet)
{
    Ref<S::SocialPlatformInterface> first = S::ActiveSocialPlatform::get_Instance();
    EXPECT_TRUE(Is<GameCenterPlatform>(Ref<System::Object>(dynamic_cast<System::Object*>(first.operator->()))));
    EXPECT_EQ(S::ActiveSocialPlatform::get_Instance().operator->(), first.operator->());
    Ref<S::LocalSocialPlatform> local = New<S::LocalSocialPlatform>();
    S::SocialFront::set_Active(Ref<S::SocialPlatformInterface>(local.Get()));
    EXPECT_EQ(dynamic_cast<System::Object*>(S::SocialFront::get_Active().operator->()), local.Get());
}

TEST_F(SocialApiTest, TheLocalPlatformAddsItsSampleDataAtEveryAuthentication)
{
    Ref<S::LocalSocialPlatform> local = New<S::LocalSocialPlatform>();
    int answers = 0;
    for (int i = 0; i < 2; ++i)
        local->Authenticate(local->get_localUser(), S::BoolCallback::FromLambda([&answers](bool success) { answers += success; }));
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(local->m_Friends->get_Count(), 6);
    EXPECT_EQ(local->m_Users->get_Count(), 4);
    EXPECT_EQ(local->m_AchievementDescriptions->get_Count(), 6);
    EXPECT_EQ(local->m_Leaderboards->get_Count(), 2);
}

TEST_F(SocialApiTest, TheLocalPlatformReportsProgressAndScores)
{
    Ref<S::LocalSocialPlatform> local = New<S::LocalSocialPlatform>();
    std::vector<bool> answers;
    auto record = S::BoolCallback::FromLambda([&answers](bool success) { answers.push_back(success); });
    local->ReportProgress(Str("Achievement01"), 100, record);
    EXPECT_TRUE(answers.empty()) << "nothing is answered before sign-in";
    local->Authenticate(local->get_localUser(), Ref<S::BoolCallback>());
    local->ReportProgress(Str("Achievement01"), 100, record);
    local->ReportProgress(Str("Achievement01"), 100, record);
    local->ReportProgress(Str("Nothing"), 100, record);
    local->ReportScore(77, Str("Leaderboard01"), record);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true}));
    ASSERT_EQ(local->m_Achievements->get_Count(), 1);
    EXPECT_TRUE(local->m_Achievements->get_Item(0)->get_completed());
    Ref<System::Array<S::SocialScore>> scores = local->m_Leaderboards->get_Item(0)->get_scores();
    ASSERT_EQ(scores->get_Length(), 5);
    EXPECT_EQ((*scores)[4]->get_value(), 77);
    EXPECT_EQ((*scores)[4]->get_formattedValue()->ToUtf8(), "77 points");
}

TEST_F(SocialApiTest, TheSampleTextureIsWhiteWhereXAndYShareABit)
{
    Ref<S::LocalSocialPlatform> local = New<S::LocalSocialPlatform>();
    Ref<System::Array<RederEngine::Color>> pixels = local->CreateDummyTexture(4, 4)->GetPixels();
    ASSERT_EQ(pixels->get_Length(), 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR((*pixels)[y * 4 + x].r, (x & y) != 0 ? 1.0f : 0.5f, 1.0f / 255) << x << "," << y;
}

TEST_F(SocialApiTest, NewObjectsStartFromTheirDefaults)
{
    Ref<S::SocialLeaderboard> board = New<S::SocialLeaderboard>();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_timeScope(), S::SocialTimeScope::AllTime);
    EXPECT_EQ(board->get_userScope(), S::SocialUserScope::Global);
    Ref<S::SocialScore> score = New<S::SocialScore>(Str("b"), int64_t(5));
    EXPECT_EQ(score->get_rank(), -1);
    score->set_rank(3);
    EXPECT_EQ(score->get_rank(), 3);
}
} // namespace
