// Sign-in, the local player and players with photos, and the one-per-frame delivery of script
// callbacks.
#include "api/social/GameCenterPlatform.h"
#include <cstring>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/tests/SocialTestSupport.h"

namespace
{
namespace S = RederEngine::SocialPlatforms;
using S::GameCenter::GameCenterPlatform;

class GameCenterBridgeTest : public SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        m_Platform = New<GameCenterPlatform>();
    }
    Ref<S::AuthenticationCallback> Recorder()
    {
        auto* answers = &m_Answers;
        return S::AuthenticationCallback::FromLambda([answers](bool success, Ref<System::String> error) {
            answers->push_back(std::string(success ? "true" : "false") + " " + (error ? error->ToUtf8() : std::string("null")));
        });
    }
    Ref<GameCenterPlatform> m_Platform;
    std::vector<std::string> m_Answers;
};

TEST_F(GameCenterBridgeTest, WithoutGameKitSignInFailsInsideTheCall)
{
    UseGameKit(GameKitMode::None);
    m_Platform->Authenticate(m_Platform->get_localUser(), Recorder());
    EXPECT_EQ(m_Answers, (std::vector<std::string>{"false GameCenter is not supported"}));
    EXPECT_EQ(TakeTrace().front(), "AuthenticateCallbackWrapper 0 GameCenter is not supported");
    EXPECT_EQ(GetGameCenterCallbackCount(), 0u);
}

TEST_F(GameCenterBridgeTest, SignedInAlreadyAnswersAtOnceWithoutInstallingTheHandler)
{
    GameKitStandIn::SetAuthenticated(true);
    m_Platform->Authenticate(m_Platform->get_localUser(), Recorder());
    EXPECT_EQ(m_Answers, (std::vector<std::string>{"true null"}));
    for (const std::string& call : GameKitStandIn::TakeCalls())
        EXPECT_NE(call, "setAuthenticateHandler");
    EXPECT_EQ(m_Platform->get_localUser()->get_authenticated(), true);
}

TEST_F(GameCenterBridgeTest, ASignInViewGivesUpFocusOnceAndRegainsItWhenTheHandlerRunsWithoutIt)
{
    GameKitStandIn::SetSignIn(GameKitSignIn::PresentView);
    m_Platform->Authenticate(m_Platform->get_localUser(), Recorder());
    EXPECT_EQ(TakeFocusChanges(), std::vector<bool>{false});
    EXPECT_TRUE(GameKitStandIn::PresentedView());
    EXPECT_EQ(GetGameCenterCallbackCount(), 0u);
    GameKitStandIn::FinishSignInView();
    EXPECT_EQ(TakeFocusChanges(), std::vector<bool>{true});
    EXPECT_TRUE(m_Answers.empty()) << "the answer waits for its frame";
    Frames(1);
    EXPECT_EQ(m_Answers, (std::vector<std::string>{"true null"}));
    // The handler running again while signed in does not touch the focus again.
    GameKitStandIn::RunAuthenticateHandler(nullptr, nullptr);
    EXPECT_TRUE(TakeFocusChanges().empty());
}

TEST_F(GameCenterBridgeTest, ASignInErrorReachesTheScriptWithItsText)
{
    GameKitStandIn::SetSignIn(GameKitSignIn::Fail, "no network");
    m_Platform->Authenticate(m_Platform->get_localUser(), Recorder());
    Frames(1);
    EXPECT_EQ(m_Answers, (std::vector<std::string>{"false no network"}));
}

TEST_F(GameCenterBridgeTest, TwoSignInsBeforeTheFirstAnswerCallOnlyTheSecondCallbackOnce)
{
    GameKitStandIn::SetSignIn(GameKitSignIn::PresentView);
    std::vector<std::string> first;
    m_Platform->Authenticate(m_Platform->get_localUser(), S::AuthenticationCallback::FromLambda([&first](bool, Ref<System::String>) { first.push_back("x"); }));
    m_Platform->Authenticate(m_Platform->get_localUser(), Recorder());
    GameKitStandIn::FinishSignInView();
    Frames(3);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(m_Answers, (std::vector<std::string>{"true null"}));
}

TEST_F(GameCenterBridgeTest, QueuedCompletionsReachScriptsOnePerFrameInOrder)
{
    GameKitStandIn::SetAuthenticated(true);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        m_Platform->ReportScore(10 + i, Str("board"), S::BoolCallback::FromLambda([&order, i](bool) { order.push_back(i); }));
    EXPECT_EQ(GetGameCenterCallbackCount(), 3u);
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        Frames(1);
        EXPECT_EQ(order.size(), frame);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(GameCenterBridgeTest, LoadingNoUsersQueuesTheTriggerAtOnceWithoutClearingTheCache)
{
    GameKitStandIn::SetAuthenticated(true);
    int calls = 0;
    m_Platform->LoadUsers(System::Array<System::String>::New(0), S::ProfilesCallback::FromLambda([&calls](Ref<System::Array<S::SocialUserProfile>>) { ++calls; }));
    EXPECT_TRUE(TakeTrace().empty());
    ASSERT_EQ(GetGameCenterCallbackCount(), 1u);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"TriggerUsersCallbackWrapper obj"}));
}

TEST_F(GameCenterBridgeTest, ABatchOfPlayersClearsOnceStoresInOrderAndCompletesAfterTheLastPhoto)
{
    GameKitStandIn::SetAuthenticated(true);
    GameKitStandIn::SetPhotoFails("G:1002", true);
    auto ids = System::Array<System::String>::New(2);
    (*ids)[0] = Str("G:1001");
    (*ids)[1] = Str("G:1002");
    Ref<System::Array<S::SocialUserProfile>> delivered;
    m_Platform->LoadUsers(ids, S::ProfilesCallback::FromLambda([&delivered](Ref<System::Array<S::SocialUserProfile>> users) { delivered = users; }));
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"ClearUsers 2", "SetUser rec 0", "SetUserImage obj 0", "SetUser rec 1", "SetUserImage obj 1"}));
    EXPECT_EQ(GetGameCenterCallbackCount(), 1u);
    Frames(1);
    ASSERT_TRUE(delivered);
    ASSERT_EQ(delivered->get_Length(), 2);
    EXPECT_EQ((*delivered)[0]->get_userName()->ToUtf8(), "Ada");
    EXPECT_TRUE((*delivered)[0]->get_isFriend());
    EXPECT_EQ((*delivered)[1]->get_image()->get_width(), 76) << "a failed photo keeps the placeholder";
}

TEST_F(GameCenterBridgeTest, FriendsLoadThroughEitherSelectorAndAlwaysSucceed)
{
    GameKitStandIn::SetAuthenticated(true);
    for (bool friendPlayers : {true, false})
    {
        GameKitStandIn::SetUsesFriendPlayers(friendPlayers);
        bool answer = false;
        m_Platform->LoadFriends(m_Platform->get_localUser(), S::BoolCallback::FromLambda([&answer](bool success) { answer = success; }));
        Frames(1);
        EXPECT_TRUE(answer);
        Ref<S::SocialLocalUser> user = Cast<S::SocialLocalUser>(m_Platform->get_localUser());
        EXPECT_EQ(user->get_friends()->get_Length(), 3) << friendPlayers;
    }
}

TEST_F(GameCenterBridgeTest, ASignedOutUserImageIsANewPlaceholderEachTime)
{
    m_Platform->get_localUser();
    System::Object* first = InternalCall<icall::GameCenterPlatform_GetUserImage>()();
    System::Object* second = InternalCall<icall::GameCenterPlatform_GetUserImage>()();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<RederEngine::Texture2D*>(second)->get_width(), 76);
    EXPECT_EQ(static_cast<RederEngine::Texture2D*>(second)->get_height(), 76);
}

TEST_F(GameCenterBridgeTest, ADestroyedUserImageIsNotHandedBack)
{
    GameKitStandIn::SetAuthenticated(true);
    m_Platform->Authenticate(m_Platform->get_localUser(), Recorder());
    Frames(2);
    System::Object* image = InternalCall<icall::GameCenterPlatform_GetUserImage>()();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(InternalCall<icall::GameCenterPlatform_GetUserImage>()(), image) << "signed in, the stored image comes back";
    DestroyObject(static_cast<::Object*>(GetCachedPtr(image)));
    EXPECT_EQ(InternalCall<icall::GameCenterPlatform_GetUserImage>()(), nullptr);
}

TEST_F(GameCenterBridgeTest, OverlappingBatchesEachCompleteOnceAfterTheirOwnPhotos)
{
    GameKitStandIn::SetAuthenticated(true);
    GameKitStandIn::HoldLoads(true);
    auto load = [this](std::initializer_list<const char*> names) {
        auto ids = System::Array<System::String>::New(int32_t(names.size()));
        int32_t i = 0;
        for (const char* name : names)
            (*ids)[i++] = Str(name);
        m_Platform->LoadUsers(ids, nullptr);
    };
    load({"G:1001"});
    load({"G:1002", "G:1003"});
    GameKitStandIn::ReleaseLoad(0); // players of the first batch, then of the second
    GameKitStandIn::ReleaseLoad(0);
    ASSERT_EQ(GameKitStandIn::HeldLoadCount(), 3u) << "one photo of the first batch, two of the second";
    GameKitStandIn::ReleaseLoad(1); // the second batch's first photo
    EXPECT_EQ(GetGameCenterCallbackCount(), 0u);
    GameKitStandIn::ReleaseLoad(0); // the first batch's photo
    EXPECT_EQ(GetGameCenterCallbackCount(), 1u);
    GameKitStandIn::ReleaseLoad(0); // the second batch's last photo
    EXPECT_EQ(GetGameCenterCallbackCount(), 2u);
    GameKitStandIn::HoldLoads(false);
}
} // namespace

TEST(GameCenterModule, StartUpFillsTheStepOnceUntilCleanUp)
{
    int step = -1;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::strcmp(GetPlayerLoopStepName(i), "PostLateUpdate/ExecuteGameCenterCallbacks") == 0)
            step = i;
    ASSERT_GE(step, 0);
    auto& slot = GetPlayerLoopStepTable().nativeSteps[step];
    const auto saved = slot;
    ModuleRegistrationCallbacks registry;
    RegisterGameCenterModule(registry);
    ASSERT_EQ(registry.modules.size(), 1u);
    // Whatever an earlier start left is forgotten first.
    InvokeCallbackArray(registry.cleanup, nullptr);
    slot = nullptr;
    InvokeCallbackArray(registry.initialize, nullptr);
    EXPECT_EQ(slot, &RunNextGameCenterCallback);
    slot = nullptr;
    InvokeCallbackArray(registry.initialize, nullptr);
    EXPECT_EQ(slot, nullptr) << "installed once per start";
    InvokeCallbackArray(registry.cleanup, nullptr);
    InvokeCallbackArray(registry.initialize, nullptr);
    EXPECT_EQ(slot, &RunNextGameCenterCallback) << "a new start after clean-up installs it again";
    slot = saved;
}
