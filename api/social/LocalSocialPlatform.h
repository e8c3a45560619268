// LocalSocialPlatform: a social platform that needs no service and serves fixed sample data:
// three friends, two other players, three achievement descriptions and one leaderboard of four
// scores, added again by every authentication.
#pragma once
#include "api/social/SocialObjects.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::SocialPlatforms
{
class LocalSocialPlatform : public System::Object, public SocialPlatformInterface
{
    REDER_CLASS(LocalSocialPlatform, System::Object);
    struct Statics
    {
        Ref<SocialLocalUser> m_LocalUser;
    };
    void ctor();

    Ref<LocalUserInterface> get_localUser() override;
    void Authenticate(Ref<LocalUserInterface> user, Ref<BoolCallback> callback) override;
    void Authenticate(Ref<LocalUserInterface> user, Ref<AuthenticationCallback> callback) override;
    void LoadFriends(Ref<LocalUserInterface> user, Ref<BoolCallback> callback) override;
    void LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<ProfilesCallback> callback) override;
    void LoadAchievementDescriptions(Ref<DescriptionsCallback> callback) override;
    void LoadAchievements(Ref<AchievementsCallback> callback) override;
    void ReportProgress(Ref<System::String> id, double progress, Ref<BoolCallback> callback) override;
    void ReportScore(int64_t score, Ref<System::String> board, Ref<BoolCallback> callback) override;
    void LoadScores(Ref<System::String> leaderboardID, Ref<ScoresCallback> callback) override;
    void LoadScores(Ref<LeaderboardInterface> board, Ref<BoolCallback> callback) override;
    bool GetLoading(Ref<LeaderboardInterface> board) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    Ref<SocialAchievement> CreateAchievement() override;
    Ref<SocialLeaderboard> CreateLeaderboard() override;
    bool VerifyUser();
    void PopulateStaticData();
    // White where x AND y is not 0, grey elsewhere.
    Ref<Texture2D> CreateDummyTexture(int32_t width, int32_t height);

    Ref<System::Collections::Generic::List<SocialUserProfile>> m_Friends;
    Ref<System::Collections::Generic::List<SocialUserProfile>> m_Users;
    Ref<System::Collections::Generic::List<SocialAchievementDescription>> m_AchievementDescriptions;
    Ref<System::Collections::Generic::List<SocialAchievement>> m_Achievements;
    Ref<System::Collections::Generic::List<SocialLeaderboard>> m_Leaderboards;
    Ref<Texture2D> m_DefaultTexture;
};
} // namespace RederEngine::SocialPlatforms
