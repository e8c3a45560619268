// SocialPlatformBinding: the game's Game Center back end, on the scene object "zintra_social" the
// sign-in plug-in addresses. Sign-in and the Game Center view go through the plug-in; reports and
// loads go to the engine's GameCenterPlatform it owns.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/social/GameCenterPlatform.h"
#include "game/services/platform/SocialBackend.h"

class SocialPlatformBinding final : public RederEngine::MonoBehaviour, public RederEngine::SocialPlatforms::SocialPlatformInterface, public SocialBackend
{
    REDER_CLASS(SocialPlatformBinding, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "zintra_social";
    struct Statics
    {
        Ref<SocialPlatformBinding> instance;
    };

    static void ShowAchievementsNative();
    static void CloseGameCenterNative();
    static void ShowLeaderboardNative(Ref<System::String> name, int32_t timeScope);
    static void ShowLeaderboardsNative();
    static void AuthenticateNative();
    static void ShowAuthenticationIfNeededNative();
    static bool IsAuthenticatedNative();

    static Ref<SocialPlatformBinding> get_Instance();
    void Init();
    void iosCallback(Ref<System::String> message);
    void ShowAuthenticationIfNeeded();

    Ref<RederEngine::SocialPlatforms::LocalUserInterface> get_localUser() override;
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

    Ref<System::Object> get_Platform() override;
    void add_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler) override;
    void remove_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler) override;
    void ShowLeaderboard(Ref<System::String> identifier, int32_t timeScope) override;
    void CloseView() override;
    bool ResetAllAchievements(Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    bool get_HidesSocialButton() override { return false; }
    bool Poll(bool, Ref<RederEngine::SocialPlatforms::BoolCallback>) override { return true; }

    Ref<RederEngine::SocialPlatforms::AuthenticationCallback> authCallback;
    Ref<RederEngine::SocialPlatforms::GameCenter::GameCenterPlatform> platform;
    Ref<SocialVisibilityHandler> ViewVisibilityChanged;
};
