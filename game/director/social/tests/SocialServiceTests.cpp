// The social service's sign-in gate and its requests over the offline back end (with a local user
// whose sign-in the test answers), and the Game Center binding's plug-in messages.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/session/levels/LevelAddress.h"
#include "game/director/social/OfflineSocialPlatform.h"
#include "game/services/platform/SocialPlatformAccess.h"
#include "game/services/platform/SocialPlatformBinding.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/session/interfaces/SocialService.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace S = RederEngine::SocialPlatforms;

namespace
{
std::vector<std::string>& s_Calls = PendingUser::Calls();
} // namespace


namespace
{
class SocialServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::TakeLogEntries();
        s_Calls.clear();
        user = New<PendingUser>();
        service = New<RederEngine::GameObject>(Str("service"))->AddComponent<SocialService>();
    }
    void StartWithPendingUser() { service->InitWith(New<PendingBackend>(Ref<S::LocalUserInterface>(user.Get()))); }
    static Ref<S::BoolCallback> Recorder(const char* label)
    {
        return S::BoolCallback::FromLambda([label](bool success) { s_Calls.push_back(std::string(label) + (success ? " true" : " false")); });
    }
    static Ref<S::AuthenticationCallback> MessageRecorder(const char* label)
    {
        return S::AuthenticationCallback::FromLambda([label](bool success, Ref<System::String> message)
                                                     { s_Calls.push_back(std::string(label) + (success ? " true " : " false ") + message->ToUtf8()); });
    }

    Ref<PendingUser> user;
    Ref<SocialService> service;
};

TEST_F(SocialServiceTest, ReportsBeforeSignInFinishesWaitForOneAttemptAndRunInOrder)
{
    StartWithPendingUser();
    service->ReportAchievement(Str("first"), 0.5f, Recorder("first"));
    service->ReportAchievement(Str("second"), 1.0f, Recorder("second"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate"}));
    user->Answer(true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate", "first true", "second true"}));
    service->ReportAchievement(Str("third"), 1.0f, Recorder("third"));
    EXPECT_EQ(s_Calls.back(), "third true") << "still signed in: carried out at once";
    EXPECT_EQ(s_Calls.size(), 4u);
}

TEST_F(SocialServiceTest, AReportAfterTheSignInLapsedStartsANewAttempt)
{
    StartWithPendingUser();
    user->Answer(true);
    user->authenticated = false;
    service->ReportAchievement(Str("a"), 0.1f, Recorder("a"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate", "authenticate"}));
    user->Answer(false);
    EXPECT_EQ(s_Calls.back(), "a false");
    EXPECT_EQ(service->get_Gate()->state, OperationGate::kIdle);
}

TEST_F(SocialServiceTest, AnAnswerAfterTheTimeOutIsIgnoredAndTheGateStaysIdle)
{
    StartWithPendingUser();
    service->ReportAchievement(Str("a"), 0.1f, Recorder("a"));
    service->get_Attempt()->OnSignInTimeout();
    EXPECT_EQ(s_Calls.back(), "a false");
    user->Answer(true);
    EXPECT_EQ(service->get_Gate()->state, OperationGate::kIdle);
    EXPECT_EQ(s_Calls.size(), 2u);
}

TEST_F(SocialServiceTest, InitialiseSignsInAgainOnlyAfterAFailedAttempt)
{
    StartWithPendingUser();
    service->Initialise(false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate"})) << "the first attempt still runs";
    user->Answer(false);
    service->Initialise(false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate", "authenticate"}));
    user->Answer(true);
    service->Initialise(false);
    EXPECT_EQ(s_Calls.size(), 2u) << "signed in: nothing to do";
}

TEST_F(SocialServiceTest, PollRunsTheBackEndsPeriodicOperation)
{
    service->InitWith(New<RecordingBackend>(New<OfflineUser>(Str("tester"))));
    RecordingBackend::Reports().clear();
    service->Poll();
    EXPECT_EQ(RecordingBackend::Reports(), (std::vector<std::string>{"Poll"}));
    RecordingBackend::Reports().clear();
}

TEST_F(SocialServiceTest, CompleteOutsideARunningOperationRaises)
{
    StartWithPendingUser();
    user->Answer(true);
    EXPECT_THROW(service->get_Gate()->Complete(true), ThrownException);
}

TEST_F(SocialServiceTest, TheOfflineBackEndAnswersReportsAtOnceAndShowsTheNotice)
{
    service->InitWith(SocialService::ChooseBackend(SocialService::kOfflinePlatformSetting));
    EXPECT_TRUE(Is<OfflineSocialPlatform>(service->get_Backend()));
    service->ReportAchievement(Str("a"), 1.0f, Recorder("a"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a true"}));
    // No dialog exists yet: the notices wait in the message queue, one per request.
    StaticsOf<MessageDialog>() = {};
    service->ShowAchievements();
    service->ShowLeaderboard(New<LevelAddress>(0, 0, 0));
    ASSERT_TRUE(MessageDialog::Current());
    EXPECT_NE(MessageDialog::Current()->text->ToUtf8().find(SocialService::kUnavailableKey), std::string::npos);
    MessageDialog::Press(0);
    ASSERT_TRUE(MessageDialog::Current());
    MessageDialog::Press(0);
    EXPECT_FALSE(MessageDialog::Current());
}

TEST_F(SocialServiceTest, OfflineSignInSucceedsBeforeTheCallReturns)
{
    Ref<OfflineUser> offline = New<OfflineUser>(Str("device"));
    offline->Authenticate(Recorder("user"));
    offline->Authenticate(MessageRecorder("message"));
    Ref<OfflineSocialPlatform> platform = New<OfflineSocialPlatform>(Ref<S::LocalUserInterface>(offline.Get()));
    platform->Authenticate(platform->get_localUser(), Recorder("platform"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"user true", "message true ", "platform true"}));
    EXPECT_EQ(offline->get_id()->ToUtf8(), "device");
    EXPECT_TRUE(offline->get_authenticated());

    // The fixed answers: the stored user by both accessors, the ready queries, a board handed back,
    // and the two banners that need a platform service.
    EXPECT_EQ(platform->GetLocalUser().Get(), platform->get_localUser().Get());
    EXPECT_TRUE(platform->get_IsReady() && platform->get_AnswersAtOnce());
    Ref<S::LeaderboardInterface> board = New<S::SocialLeaderboard>();
    EXPECT_EQ(platform->PrepareLeaderboard(board).Get(), board.Get());
    EXPECT_NE(ThrownText([&] { platform->ShowCompletionBanner(true); }).find("NotImplementedException"), std::string::npos);
    EXPECT_NE(ThrownText([&] { platform->ShowChallengeBanner(Str("t"), Str("x")); }).find("NotImplementedException"), std::string::npos);

    // The platform's sign-in goes to the user it is handed.
    s_Calls.clear();
    platform->Authenticate(Ref<S::LocalUserInterface>(user.Get()), Recorder("handed"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate"}));

    // Signed in through the offline back end, the service's later reports start no new sign-in.
    service->InitWith(SocialService::ChooseBackend(SocialService::kOfflinePlatformSetting));
    EXPECT_TRUE(service->IsAuthenticated());
}

TEST_F(SocialServiceTest, LeaderboardNamesCountLevelAndMapFromOne)
{
    EXPECT_EQ(SocialService::LeaderboardName(New<LevelAddress>(4, 1, 2))->ToUtf8(), "level_2_map_3");
    EXPECT_EQ(SocialService::LeaderboardId(Str("x"))->ToUtf8(), std::string(SocialService::kIdentifierPrefix) + "x");
    EXPECT_EQ(SocialService::AchievementId(Str("x"))->ToUtf8(), SocialService::LeaderboardId(Str("x"))->ToUtf8());
}

TEST_F(SocialServiceTest, ThePlatformViewRaisesTheInputLayerWhileShown)
{
    StartWithPendingUser();
    service->OnViewVisibilityChanged(true);
    EXPECT_TRUE(service->get_ViewVisible());
    EXPECT_EQ(service->inputLayer->get_Level(), SocialService::kViewInputLevel);
    service->OnViewVisibilityChanged(false);
    EXPECT_EQ(service->inputLayer->get_Level(), 0);
}

TEST_F(SocialServiceTest, BackClosesTheShownViewOnlyWhileNoHigherLayerBlocksIt)
{
    service->InitWith(New<RecordingBackend>(New<OfflineUser>(Str("tester"))));
    RecordingBackend::Reports().clear();
    service->OnViewVisibilityChanged(true);
    GameTests::Scene().keysDown = {GameInput::kEscape};
    Ref<GameInput> above = New<GameInput>();
    above->set_Level(SocialService::kViewInputLevel + 10);
    service->Update();
    EXPECT_TRUE(RecordingBackend::Reports().empty()) << "a higher layer takes the back press";
    above->Release();
    service->Update();
    EXPECT_EQ(RecordingBackend::Reports(), std::vector<std::string>{"CloseView"});
    GameTests::Scene().keysDown = {};
}

class SocialPlatformBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        s_Calls.clear();
        binding = SocialPlatformBinding::get_Instance();
    }
    Ref<SocialPlatformBinding> binding;
};

TEST_F(SocialPlatformBindingTest, StatusMessagesReachOnlyTheLatestSignInCallback)
{
    binding->iosCallback(Str("auth_statusChanged"));
    EXPECT_TRUE(s_Calls.empty());
    for (const char* label : {"first", "second"})
        binding->authCallback = S::AuthenticationCallback::FromLambda([label](bool, Ref<System::String>) { s_Calls.push_back(label); });
    binding->iosCallback(Str("auth_statusChanged"));
    binding->iosCallback(Str("auth_statusChanged"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"second", "second"}));
}

TEST_F(SocialPlatformBindingTest, TwoFlagRequestsBeforeTheStatusAnswerOnlyTheSecond)
{
    for (const char* label : {"first", "second"})
        binding->Authenticate(nullptr, S::BoolCallback::FromLambda([label](bool) { s_Calls.push_back(label); }));
    binding->iosCallback(Str("auth_statusChanged"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"second"}));
    binding->Authenticate(nullptr, Ref<S::BoolCallback>());
    binding->iosCallback(Str("auth_statusChanged"));
    EXPECT_EQ(s_Calls.size(), 1u) << "a request without a callback wants no answer and replaces the earlier one";
}

TEST_F(SocialPlatformBindingTest, ViewMessagesRaiseTheVisibilityEvent)
{
    binding->iosCallback(Str("ui_open")); // no subscribers
    binding->add_ViewVisibilityChanged(SocialVisibilityHandler::FromLambda([](bool visible) { s_Calls.push_back(visible ? "open" : "closed"); }));
    binding->iosCallback(Str("ui_open"));
    binding->iosCallback(Str("ui_close"));
    binding->iosCallback(Str("something_else"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"open", "closed"}));
    EXPECT_EQ(binding->get_gameObject()->get_name()->ToUtf8(), "zintra_social");
}

TEST_F(SocialPlatformBindingTest, PlatformAccessInstallsTheBindingOnce)
{
    Ref<System::Object> first = SocialPlatformAccess::get_Platform();
    Ref<System::Object> second = SocialPlatformAccess::get_Platform();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(dynamic_cast<System::Object*>(S::SocialFront::get_Active().operator->()), first.Get());
}
} // namespace
