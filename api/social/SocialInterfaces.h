// The social-platform API's value types, callback types and interfaces (RederEngine.SocialPlatforms):
// what a platform hands to scripts and what scripts call on it, in slot order.
#pragma once
// Texture.h uses the exception classes without including them.
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::SocialPlatforms
{
struct SocialRange
{
    int32_t from;
    int32_t count;
};

// 0 today, 1 this week, 2 all time (a new leaderboard's scope).
enum class SocialTimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

enum class SocialUserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

// 3: offline (every new profile and every profile the bridge makes).
enum class SocialUserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};

class SocialUserProfile;
class SocialAchievement;
class SocialAchievementDescription;
class SocialScore;
class SocialLeaderboard;

using BoolCallback = System::ActionOf<bool>;
// The sign-in callback that also carries the failure text.
class AuthenticationCallback final : public DelegateOf<AuthenticationCallback, void(bool, Ref<System::String>)>
{
    REDER_CLASS(AuthenticationCallback, System::MulticastDelegate);
};
using ProfilesCallback = System::ActionOf<System::Array<SocialUserProfile>>;
using AchievementsCallback = System::ActionOf<System::Array<SocialAchievement>>;
using DescriptionsCallback = System::ActionOf<System::Array<SocialAchievementDescription>>;
using ScoresCallback = System::ActionOf<System::Array<SocialScore>>;

class UserProfileInterface
{
    REDER_INTERFACE(UserProfileInterface);
    virtual Ref<System::String> get_userName() = 0;
    virtual Ref<System::String> get_id() = 0;
    virtual bool get_isFriend() = 0;
    virtual SocialUserState get_state() = 0;
    virtual Ref<Texture2D> get_image() = 0;
};

class LocalUserInterface
{
    REDER_INTERFACE(LocalUserInterface);
    virtual void Authenticate(Ref<BoolCallback> callback) = 0;
    virtual void Authenticate(Ref<AuthenticationCallback> callback) = 0;
    virtual bool get_authenticated() = 0;
};

class AchievementInterface
{
    REDER_INTERFACE(AchievementInterface);
    virtual Ref<System::String> get_id() = 0;
    virtual double get_percentCompleted() = 0;
};

class AchievementDescriptionInterface
{
    REDER_INTERFACE(AchievementDescriptionInterface);
    virtual Ref<System::String> get_id() = 0;
    virtual Ref<System::String> get_title() = 0;
};

class ScoreInterface
{
    REDER_INTERFACE(ScoreInterface);
    virtual Ref<System::String> get_leaderboardID() = 0;
    virtual int64_t get_value() = 0;
};

class LeaderboardInterface
{
    REDER_INTERFACE(LeaderboardInterface);
    virtual Ref<System::String> get_id() = 0;
    virtual SocialUserScope get_userScope() = 0;
    virtual SocialRange get_range() = 0;
    virtual SocialTimeScope get_timeScope() = 0;
};

// Slots 0-7 as scripts reach them; the loads and factories follow.
class SocialPlatformInterface
{
    REDER_INTERFACE(SocialPlatformInterface);
    virtual Ref<LocalUserInterface> get_localUser() = 0;
    virtual void ReportProgress(Ref<System::String> achievementID, double progress, Ref<BoolCallback> callback) = 0;
    virtual void ReportScore(int64_t score, Ref<System::String> board, Ref<BoolCallback> callback) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void Authenticate(Ref<LocalUserInterface> user, Ref<BoolCallback> callback) = 0;
    virtual void Authenticate(Ref<LocalUserInterface> user, Ref<AuthenticationCallback> callback) = 0;
    virtual void LoadFriends(Ref<LocalUserInterface> user, Ref<BoolCallback> callback) = 0;
    virtual void LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<ProfilesCallback> callback) = 0;
    virtual void LoadAchievementDescriptions(Ref<DescriptionsCallback> callback) = 0;
    virtual void LoadAchievements(Ref<AchievementsCallback> callback) = 0;
    virtual Ref<SocialAchievement> CreateAchievement() = 0;
    virtual Ref<SocialLeaderboard> CreateLeaderboard() = 0;
    virtual void LoadScores(Ref<System::String> leaderboardID, Ref<ScoresCallback> callback) = 0;
    virtual void LoadScores(Ref<LeaderboardInterface> board, Ref<BoolCallback> callback) = 0;
    virtual bool GetLoading(Ref<LeaderboardInterface> board) = 0;
};

} // namespace RederEngine::SocialPlatforms

REDER_VALUE_TYPE(RederEngine::SocialPlatforms::SocialRange);
REDER_VALUE_TYPE(RederEngine::SocialPlatforms::SocialTimeScope);
REDER_VALUE_TYPE(RederEngine::SocialPlatforms::SocialUserScope);
REDER_VALUE_TYPE(RederEngine::SocialPlatforms::SocialUserState);
