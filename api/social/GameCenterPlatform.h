// The engine's Game Center platform (RederEngine.SocialPlatforms.GameCenter): the operations
// scripts call, gated on sign-in; the receivers the native bridge calls by name (data at once,
// script callbacks one per frame); the leaderboard load owner; and the front that holds the
// active platform.
#pragma once
#include "api/social/SocialObjects.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/social/bindings/GameCenterABI.h"

namespace RederEngine::SocialPlatforms
{
class ActiveSocialPlatform final : public System::Object
{
    REDER_CLASS(ActiveSocialPlatform, System::Object);
    struct Statics
    {
        Ref<SocialPlatformInterface> active;
    };
    // A new Game Center platform when none is set.
    static Ref<SocialPlatformInterface> get_Instance();
    static void set_Instance(Ref<SocialPlatformInterface> platform);
};

class SocialFront final : public System::Object
{
    REDER_CLASS(SocialFront, System::Object);
    static void set_Active(Ref<SocialPlatformInterface> platform);
    static Ref<SocialPlatformInterface> get_Active();
    static Ref<LocalUserInterface> get_localUser();
};
} // namespace RederEngine::SocialPlatforms

namespace RederEngine::SocialPlatforms::GameCenter
{
class GcLeaderboard final : public System::Object
{
    REDER_CLASS(GcLeaderboard, System::Object);
    void ctor(Ref<SocialLeaderboard> board);
    void Finalize() override;
    bool Contains(Ref<SocialLeaderboard> board);
    void SetScores(Ref<System::Array<GcScoreData>> data);
    void SetLocalScore(GcScoreData data);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(Ref<System::String> title);
    void Internal_LoadScores(Ref<System::String> board, int32_t from, int32_t count, Ref<System::Array<System::String>> userIDs, int32_t userScope,
                             int32_t timeScope, Ref<System::Object> callback);
    bool Loading();
    void Dispose();

    intptr_t m_NativeLeaderboard;
    Ref<SocialLeaderboard> m_GenericLeaderboard;
};

class GameCenterPlatform final : public System::Object, public SocialPlatformInterface
{
    REDER_CLASS(GameCenterPlatform, System::Object);
    struct Statics
    {
        Ref<AuthenticationCallback> s_AuthCallback;
        Ref<System::Array<SocialAchievementDescription>> s_DescriptionCache;
        Ref<System::Array<SocialUserProfile>> s_FriendCache;
        Ref<System::Array<SocialUserProfile>> s_UserCache;
        Ref<BoolCallback> s_ResetCallback;
        Ref<SocialLocalUser> s_LocalUser;
        Ref<System::Collections::Generic::List<GcLeaderboard>> s_LeaderboardLoads;
        static void cctor(Statics& statics);
    };
    void ctor() {}

    // Receivers the bridge calls by name.
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerAchievementDescriptionCallback(Ref<System::Object> callback);
    static void AuthenticateCallbackWrapper(int32_t result, Ref<System::String> error);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(Ref<System::Object> callback, int32_t result);
    static void AchievementCallbackWrapper(Ref<System::Object> callback, Ref<System::Array<GcAchievementData>> result);
    static void ProgressCallbackWrapper(Ref<System::Object> callback, bool success);
    static void ScoreCallbackWrapper(Ref<System::Object> callback, bool success);
    static void ScoreLoaderCallbackWrapper(Ref<System::Object> callback, Ref<System::Array<GcScoreData>> result);
    static void PopulateLocalUser();
    static void LeaderboardCallbackWrapper(Ref<System::Object> callback, bool success);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Ref<Texture2D> texture, int32_t number);
    static void TriggerUsersCallbackWrapper(Ref<System::Object> callback);
    static void SafeSetUserImage(Ref<System::Array<SocialUserProfile>>& array, Ref<Texture2D> texture, int32_t number);
    static void TriggerResetAchievementCallback(bool result);

    // The platform.
    Ref<LocalUserInterface> get_localUser() override;
    void Authenticate(Ref<LocalUserInterface> user, Ref<BoolCallback> callback) override;
    void Authenticate(Ref<LocalUserInterface> user, Ref<AuthenticationCallback> callback) override;
    void LoadFriends(Ref<LocalUserInterface> user, Ref<BoolCallback> callback) override;
    void LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<ProfilesCallback> callback) override;
    void LoadAchievementDescriptions(Ref<DescriptionsCallback> callback) override;
    void LoadAchievements(Ref<AchievementsCallback> callback) override;
    void ReportProgress(Ref<System::String> id, double progress, Ref<BoolCallback> callback) override;
    void ReportScore(int64_t score, Ref<System::String> board, Ref<BoolCallback> callback) override;
    void LoadScores(Ref<System::String> category, Ref<ScoresCallback> callback) override;
    void LoadScores(Ref<LeaderboardInterface> board, Ref<BoolCallback> callback) override;
    // From the oldest load of this very leaderboard.
    bool GetLoading(Ref<LeaderboardInterface> board) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    static void ShowLeaderboardUI(Ref<System::String> leaderboardID, SocialTimeScope timeScope);
    static void ResetAllAchievements(Ref<BoolCallback> callback);
    static void ShowDefaultAchievementBanner(bool value);
    Ref<SocialLeaderboard> CreateLeaderboard() override;
    Ref<SocialAchievement> CreateAchievement() override;
    bool VerifyUser();

    static Statics& StaticsOf();
};
} // namespace RederEngine::SocialPlatforms::GameCenter

REDER_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcUserProfileData);
REDER_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData);
REDER_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcAchievementData);
REDER_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcScoreData);
