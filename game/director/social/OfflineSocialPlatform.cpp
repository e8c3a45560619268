#include "game/director/social/OfflineSocialPlatform.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/SocialService.h"

namespace S = RederEngine::SocialPlatforms;

void OfflineUser::Authenticate(Ref<S::BoolCallback> callback)
{
    if (callback)
        callback->Invoke(true);
}

void OfflineUser::Authenticate(Ref<S::AuthenticationCallback> callback)
{
    if (callback)
        callback->Invoke(true, System::String::get_Empty());
}

void OfflineUser::add_Changed(Ref<SocialVisibilityHandler> handler)
{
    AddHandler(Changed, handler);
}

void OfflineUser::remove_Changed(Ref<SocialVisibilityHandler> handler)
{
    RemoveHandler(Changed, handler);
}

Ref<S::LocalUserInterface> OfflineSocialPlatform::get_localUser()
{
    return m_User;
}

void OfflineSocialPlatform::ShowCompletionBanner(bool)
{
    ThrowNew<System::NotImplementedException>(Str("The offline platform shows no completion banner."));
}

void OfflineSocialPlatform::ShowChallengeBanner(Ref<System::String>, Ref<System::String>)
{
    ThrowNew<System::NotImplementedException>(Str("The offline platform shows no challenge banner."));
}

void OfflineSocialPlatform::ReportProgress(Ref<System::String>, double, Ref<S::BoolCallback> callback)
{
    if (callback)
        callback->Invoke(true);
}

void OfflineSocialPlatform::ReportScore(int64_t, Ref<System::String>, Ref<S::BoolCallback> callback)
{
    if (callback)
        callback->Invoke(true);
}

void OfflineSocialPlatform::ShowAchievementsUI()
{
    SocialService::ShowUnavailableNotice();
}

void OfflineSocialPlatform::ShowLeaderboardUI()
{
    SocialService::ShowUnavailableNotice();
}

// The user passed in signs itself in; the offline user answers at once.
void OfflineSocialPlatform::Authenticate(Ref<S::LocalUserInterface> user, Ref<S::BoolCallback> callback)
{
    user->Authenticate(callback);
}

void OfflineSocialPlatform::Authenticate(Ref<S::LocalUserInterface> user, Ref<S::AuthenticationCallback> callback)
{
    user->Authenticate(callback);
}

void OfflineSocialPlatform::LoadFriends(Ref<S::LocalUserInterface>, Ref<S::BoolCallback> callback)
{
    if (callback)
        callback->Invoke(true);
}

void OfflineSocialPlatform::LoadUsers(Ref<System::Array<System::String>>, Ref<S::ProfilesCallback> callback)
{
    if (callback)
        callback->Invoke(nullptr);
}

void OfflineSocialPlatform::LoadAchievementDescriptions(Ref<S::DescriptionsCallback> callback)
{
    if (callback)
        callback->Invoke(nullptr);
}

void OfflineSocialPlatform::LoadAchievements(Ref<S::AchievementsCallback> callback)
{
    if (callback)
        callback->Invoke(nullptr);
}

Ref<S::SocialAchievement> OfflineSocialPlatform::CreateAchievement()
{
    return nullptr;
}

Ref<S::SocialLeaderboard> OfflineSocialPlatform::CreateLeaderboard()
{
    return nullptr;
}

void OfflineSocialPlatform::LoadScores(Ref<System::String>, Ref<S::ScoresCallback> callback)
{
    if (callback)
        callback->Invoke(nullptr);
}

void OfflineSocialPlatform::LoadScores(Ref<S::LeaderboardInterface>, Ref<S::BoolCallback> callback)
{
    if (callback)
        callback->Invoke(false);
}

bool OfflineSocialPlatform::GetLoading(Ref<S::LeaderboardInterface>)
{
    return false;
}

void OfflineSocialPlatform::add_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler)
{
    AddHandler(m_ViewVisibilityChanged, handler);
}

void OfflineSocialPlatform::remove_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler)
{
    RemoveHandler(m_ViewVisibilityChanged, handler);
}

void OfflineSocialPlatform::ShowLeaderboard(Ref<System::String>, int32_t)
{
    SocialService::ShowUnavailableNotice();
}

bool OfflineSocialPlatform::ResetAllAchievements(Ref<S::BoolCallback> callback)
{
    if (callback)
        callback->Invoke(true);
    return true;
}

REDER_CLASS_BEGIN(OfflineUser, "", "OfflineUser")
    REDER_IMPLEMENTS(S::LocalUserInterface);
    REDER_IMPLEMENTS(S::UserProfileInterface);
    REDER_FIELD(m_ID);
    REDER_FIELD(Changed);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<S::BoolCallback>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<S::AuthenticationCallback>));
    REDER_METHOD(get_authenticated);
    REDER_METHOD(get_userName);
    REDER_METHOD(get_id);
    REDER_METHOD(get_isFriend);
    REDER_METHOD(get_state);
    REDER_METHOD(get_image);
    REDER_METHOD(add_Changed);
    REDER_METHOD(remove_Changed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OfflineSocialPlatform, "", "OfflineSocialPlatform")
    REDER_IMPLEMENTS(S::SocialPlatformInterface);
    REDER_IMPLEMENTS(SocialBackend);
    REDER_FIELD(m_User);
    REDER_FIELD(m_ViewVisibilityChanged);
    REDER_FIELD(m_State);
    REDER_CONSTRUCTOR(void(Ref<S::LocalUserInterface>));
    REDER_METHOD(get_localUser);
    REDER_METHOD(GetLocalUser);
    REDER_METHOD(get_IsReady);
    REDER_METHOD(get_AnswersAtOnce);
    REDER_METHOD(ShowCompletionBanner);
    REDER_METHOD(ShowChallengeBanner);
    REDER_METHOD(PrepareLeaderboard);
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
    REDER_METHOD(IsOffline);
REDER_CLASS_END()
