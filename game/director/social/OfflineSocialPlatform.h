// The stand-by social back end for devices without a platform service: every query answers a
// fixed value, every request at once, and the platform views show the unavailable notice.
// OfflineUser is its local user, whose identifier is the device's.
#pragma once
#include "api/social/SocialObjects.h"
#include "game/services/platform/SocialBackend.h"

class OfflineUser final : public System::Object, public RederEngine::SocialPlatforms::LocalUserInterface, public RederEngine::SocialPlatforms::UserProfileInterface
{
    REDER_CLASS(OfflineUser, System::Object);
    void ctor(Ref<System::String> id) { m_ID = id; }
    // Succeeds at once, before the call returns.
    void Authenticate(Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void Authenticate(Ref<RederEngine::SocialPlatforms::AuthenticationCallback> callback) override;
    // Signed in from the start: its sign-in cannot fail.
    bool get_authenticated() override { return true; }
    Ref<System::String> get_userName() override { return System::String::get_Empty(); }
    Ref<System::String> get_id() override { return m_ID; }
    bool get_isFriend() override { return false; }
    RederEngine::SocialPlatforms::SocialUserState get_state() override { return RederEngine::SocialPlatforms::SocialUserState::Offline; }
    Ref<RederEngine::Texture2D> get_image() override { return nullptr; }
    void add_Changed(Ref<SocialVisibilityHandler> handler);
    void remove_Changed(Ref<SocialVisibilityHandler> handler);

    Ref<System::String> m_ID;
    Ref<SocialVisibilityHandler> Changed;
};

class OfflineSocialPlatform : public System::Object, public RederEngine::SocialPlatforms::SocialPlatformInterface, public SocialBackend
{
    REDER_CLASS(OfflineSocialPlatform, System::Object);
    void ctor(Ref<RederEngine::SocialPlatforms::LocalUserInterface> user) { m_User = user; }

    Ref<RederEngine::SocialPlatforms::LocalUserInterface> get_localUser() override;
    // The same stored user, by the platform's second accessor.
    Ref<RederEngine::SocialPlatforms::LocalUserInterface> GetLocalUser() { return m_User; }
    // Always ready, and every answer is made here.
    bool get_IsReady() { return true; }
    bool get_AnswersAtOnce() { return true; }
    // Banners and challenges need a platform service: not implemented offline.
    void ShowCompletionBanner(bool shown);
    void ShowChallengeBanner(Ref<System::String> title, Ref<System::String> text);
    // Nothing to load: the board is handed back as it came.
    Ref<RederEngine::SocialPlatforms::LeaderboardInterface> PrepareLeaderboard(Ref<RederEngine::SocialPlatforms::LeaderboardInterface> board)
    {
        return board;
    }
    void ReportProgress(Ref<System::String> id, double progress, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void ReportScore(int64_t score, Ref<System::String> board, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void Authenticate(Ref<RederEngine::SocialPlatforms::LocalUserInterface> user, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void Authenticate(Ref<RederEngine::SocialPlatforms::LocalUserInterface> user, Ref<RederEngine::SocialPlatforms::AuthenticationCallback> callback) override;
    void LoadFriends(Ref<RederEngine::SocialPlatforms::LocalUserInterface> user, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<RederEngine::SocialPlatforms::ProfilesCallback> callback) override;
    void LoadAchievementDescriptions(Ref<RederEngine::SocialPlatforms::DescriptionsCallback> callback) override;
    void LoadAchievements(Ref<RederEngine::SocialPlatforms::AchievementsCallback> callback) override;
    Ref<RederEngine::SocialPlatforms::SocialAchievement> CreateAchievement() override;
    Ref<RederEngine::SocialPlatforms::SocialLeaderboard> CreateLeaderboard() override;
    void LoadScores(Ref<System::String> leaderboardID, Ref<RederEngine::SocialPlatforms::ScoresCallback> callback) override;
    void LoadScores(Ref<RederEngine::SocialPlatforms::LeaderboardInterface> board, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    bool GetLoading(Ref<RederEngine::SocialPlatforms::LeaderboardInterface> board) override;

    Ref<System::Object> get_Platform() override { return nullptr; }
    void add_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler) override;
    void remove_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler) override;
    void ShowLeaderboard(Ref<System::String> identifier, int32_t timeScope) override;
    void CloseView() override {}
    bool ResetAllAchievements(Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    bool get_HidesSocialButton() override { return false; }
    bool Poll(bool, Ref<RederEngine::SocialPlatforms::BoolCallback>) override { return true; }
    // The user state test of the platform's interface: the offline state.
    bool IsOffline() { return m_State == 2; }

    Ref<RederEngine::SocialPlatforms::LocalUserInterface> m_User;
    Ref<SocialVisibilityHandler> m_ViewVisibilityChanged;
    int32_t m_State;
};
