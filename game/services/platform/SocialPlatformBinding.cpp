#include "game/services/platform/SocialPlatformBinding.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/platform/AuthenticationCallbackAdapter.h"
#include "plugins/native/PluginEntries.h"

namespace S = RederEngine::SocialPlatforms;
using S::GameCenter::GameCenterPlatform;

void SocialPlatformBinding::ShowAchievementsNative()
{
    SocialShowAchievements();
}

void SocialPlatformBinding::CloseGameCenterNative()
{
    SocialCloseGameCenter();
}

void SocialPlatformBinding::ShowLeaderboardNative(Ref<System::String> name, int32_t timeScope)
{
    const std::string text = name ? name->ToUtf8() : std::string();
    SocialShowLeaderboard(name ? text.c_str() : nullptr, timeScope);
}

void SocialPlatformBinding::ShowLeaderboardsNative()
{
    SocialShowLeaderboards();
}

void SocialPlatformBinding::AuthenticateNative()
{
    SocialAuthenticate();
}

void SocialPlatformBinding::ShowAuthenticationIfNeededNative()
{
    SocialShowAuthenticationIfNeeded();
}

bool SocialPlatformBinding::IsAuthenticatedNative()
{
    return SocialIsAuthenticated() != 0;
}

Ref<SocialPlatformBinding> SocialPlatformBinding::get_Instance()
{
    Statics& statics = StaticsOf<SocialPlatformBinding>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
    {
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kObjectName));
        RederEngine::Object::DontDestroyOnLoad(object);
        statics.instance = object->AddComponent<SocialPlatformBinding>();
        statics.instance->Init();
    }
    return statics.instance;
}

void SocialPlatformBinding::Init()
{
    GameCenterPlatform::ShowDefaultAchievementBanner(true);
    platform = New<GameCenterPlatform>();
}

void SocialPlatformBinding::iosCallback(Ref<System::String> message)
{
    const std::string text = message ? message->ToUtf8() : std::string();
    if (text == "ui_open")
    {
        if (Ref<SocialVisibilityHandler> handler = ViewVisibilityChanged)
            handler->Invoke(true);
    }
    else if (text == "ui_close")
    {
        if (Ref<SocialVisibilityHandler> handler = ViewVisibilityChanged)
            handler->Invoke(false);
    }
    else if (text == "auth_statusChanged")
    {
        if (Ref<S::AuthenticationCallback> callback = authCallback)
            callback->Invoke(IsAuthenticatedNative(), System::String::get_Empty());
    }
}

void SocialPlatformBinding::ShowAuthenticationIfNeeded()
{
    ShowAuthenticationIfNeededNative();
}

Ref<S::LocalUserInterface> SocialPlatformBinding::get_localUser()
{
    return platform->get_localUser();
}

void SocialPlatformBinding::ReportProgress(Ref<System::String> id, double progress, Ref<S::BoolCallback> callback)
{
    platform->ReportProgress(id, progress, callback);
}

void SocialPlatformBinding::ReportScore(int64_t score, Ref<System::String> board, Ref<S::BoolCallback> callback)
{
    platform->ReportScore(score, board, callback);
}

void SocialPlatformBinding::ShowAchievementsUI()
{
    ShowAchievementsNative();
}

void SocialPlatformBinding::ShowLeaderboardUI()
{
    ShowLeaderboardsNative();
}

void SocialPlatformBinding::Authenticate(Ref<S::LocalUserInterface>, Ref<S::BoolCallback> callback)
{
    // Only the latest request is answered; a request without a callback wants no answer.
    authCallback = nullptr;
    if (callback)
    {
        Ref<AuthenticationCallbackAdapter> adapter = New<AuthenticationCallbackAdapter>();
        adapter->callback = callback;
        authCallback = S::AuthenticationCallback::Bind(adapter, &AuthenticationCallbackAdapter::Invoke);
    }
    AuthenticateNative();
}

void SocialPlatformBinding::Authenticate(Ref<S::LocalUserInterface>, Ref<S::AuthenticationCallback> callback)
{
    authCallback = callback;
    AuthenticateNative();
}

void SocialPlatformBinding::LoadFriends(Ref<S::LocalUserInterface> user, Ref<S::BoolCallback> callback)
{
    platform->LoadFriends(user, callback);
}

void SocialPlatformBinding::LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<S::ProfilesCallback> callback)
{
    platform->LoadUsers(userIDs, callback);
}

void SocialPlatformBinding::LoadAchievementDescriptions(Ref<S::DescriptionsCallback> callback)
{
    platform->LoadAchievementDescriptions(callback);
}

void SocialPlatformBinding::LoadAchievements(Ref<S::AchievementsCallback> callback)
{
    platform->LoadAchievements(callback);
}

Ref<S::SocialAchievement> SocialPlatformBinding::CreateAchievement()
{
    return platform->CreateAchievement();
}

Ref<S::SocialLeaderboard> SocialPlatformBinding::CreateLeaderboard()
{
    return platform->CreateLeaderboard();
}

void SocialPlatformBinding::LoadScores(Ref<System::String> leaderboardID, Ref<S::ScoresCallback> callback)
{
    platform->LoadScores(leaderboardID, callback);
}

void SocialPlatformBinding::LoadScores(Ref<S::LeaderboardInterface> board, Ref<S::BoolCallback> callback)
{
    platform->LoadScores(board, callback);
}

bool SocialPlatformBinding::GetLoading(Ref<S::LeaderboardInterface> board)
{
    return platform->GetLoading(board);
}

Ref<System::Object> SocialPlatformBinding::get_Platform()
{
    return platform;
}

void SocialPlatformBinding::add_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler)
{
    AddHandler(ViewVisibilityChanged, handler);
}

void SocialPlatformBinding::remove_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler)
{
    RemoveHandler(ViewVisibilityChanged, handler);
}

void SocialPlatformBinding::ShowLeaderboard(Ref<System::String> identifier, int32_t timeScope)
{
    ShowLeaderboardNative(identifier, timeScope);
}

void SocialPlatformBinding::CloseView()
{
    CloseGameCenterNative();
}

bool SocialPlatformBinding::ResetAllAchievements(Ref<S::BoolCallback> callback)
{
    GameCenterPlatform::ResetAllAchievements(callback);
    return true;
}

REDER_CLASS_BEGIN(SocialPlatformBinding, "", "SocialPlatformBinding")
    REDER_IMPLEMENTS(S::SocialPlatformInterface);
    REDER_IMPLEMENTS(SocialBackend);
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(authCallback);
    REDER_FIELD(platform);
    REDER_FIELD(ViewVisibilityChanged);
    REDER_METHOD(ShowAchievementsNative);
    REDER_METHOD(CloseGameCenterNative);
    REDER_METHOD(ShowLeaderboardNative);
    REDER_METHOD(ShowLeaderboardsNative);
    REDER_METHOD(AuthenticateNative);
    REDER_METHOD(ShowAuthenticationIfNeededNative);
    REDER_METHOD(IsAuthenticatedNative);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Init);
    REDER_METHOD(iosCallback);
    REDER_METHOD(ShowAuthenticationIfNeeded);
    REDER_METHOD(get_localUser);
    REDER_METHOD(ReportProgress);
    REDER_METHOD(ReportScore);
    REDER_METHOD(ShowAchievementsUI);
    REDER_METHOD(ShowLeaderboardUI);
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<S::LocalUserInterface>, Ref<S::BoolCallback>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<S::LocalUserInterface>, Ref<S::AuthenticationCallback>));
    REDER_METHOD(LoadFriends);
    REDER_METHOD(LoadUsers);
    REDER_METHOD(LoadAchievementDescriptions);
    REDER_METHOD(LoadAchievements);
    REDER_METHOD(CreateAchievement);
    REDER_METHOD(CreateLeaderboard);
    REDER_METHOD_SIGNATURE(LoadScores, void(Ref<System::String>, Ref<S::ScoresCallback>));
    REDER_METHOD_SIGNATURE(LoadScores, void(Ref<S::LeaderboardInterface>, Ref<S::BoolCallback>));
    REDER_METHOD(GetLoading);
    REDER_METHOD(get_Platform);
    REDER_METHOD(add_ViewVisibilityChanged);
    REDER_METHOD(remove_ViewVisibilityChanged);
    REDER_METHOD(ShowLeaderboard);
    REDER_METHOD(CloseView);
    REDER_METHOD(ResetAllAchievements);
    REDER_METHOD(get_HidesSocialButton);
    REDER_METHOD(Poll);
REDER_CLASS_END()
