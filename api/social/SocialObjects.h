// The objects a social platform hands to scripts: profiles, the local user, achievements and
// their descriptions, scores and leaderboards. Plain managed objects; their set operations store
// what they are given.
#pragma once
#include "api/social/SocialInterfaces.h"

namespace RederEngine::SocialPlatforms
{
// The identifier of a profile nobody filled in; no player identifier looks like it.
inline constexpr const char* kDefaultUserID = "0";
inline constexpr const char* kDefaultUserName = "Uninitialized";
// The id and title of a leaderboard nobody named.
inline constexpr const char* kDefaultLeaderboardID = "unknown";

class SocialUserProfile : public System::Object, public UserProfileInterface
{
    REDER_CLASS(SocialUserProfile, System::Object);
    void ctor();
    void ctor(Ref<System::String> name, Ref<System::String> id, bool friendFlag, SocialUserState state, Ref<Texture2D> image);
    Ref<System::String> ToString() override;
    void SetUserName(Ref<System::String> name) { m_UserName = name; }
    void SetUserID(Ref<System::String> id) { m_ID = id; }
    void SetImage(Ref<Texture2D> image) { m_Image = image; }
    Ref<System::String> get_userName() override { return m_UserName; }
    Ref<System::String> get_id() override { return m_ID; }
    bool get_isFriend() override { return m_IsFriend; }
    SocialUserState get_state() override { return m_State; }
    // A new 32 x 32 texture for a profile made without a picture.
    Ref<Texture2D> get_image() override;

    Ref<System::String> m_UserName;
    Ref<System::String> m_ID;
    bool m_IsFriend;
    SocialUserState m_State;
    Ref<Texture2D> m_Image;
};

class SocialLocalUser final : public SocialUserProfile, public LocalUserInterface
{
    REDER_CLASS(SocialLocalUser, SocialUserProfile);
    void ctor();
    // Through the active platform's slots 5 and 6.
    void Authenticate(Ref<BoolCallback> callback) override;
    void Authenticate(Ref<AuthenticationCallback> callback) override;
    void SetFriends(Ref<System::Array<SocialUserProfile>> friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
    bool get_authenticated() override { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    Ref<System::Array<SocialUserProfile>> get_friends() { return m_Friends; }

    Ref<System::Array<SocialUserProfile>> m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

class SocialAchievement final : public System::Object, public AchievementInterface
{
    REDER_CLASS(SocialAchievement, System::Object);
    void ctor(Ref<System::String> id, double percent, bool completed, bool hidden, System::DateTime lastReportedDate);
    void ctor(Ref<System::String> id, double percent);
    void ctor();
    Ref<System::String> ToString() override;
    void SetCompleted(bool value) { m_Completed = value; }
    void SetHidden(bool value) { m_Hidden = value; }
    void SetLastReportedDate(System::DateTime date) { m_LastReportedDate = date; }
    Ref<System::String> get_id() override { return m_ID; }
    void set_id(Ref<System::String> id) { m_ID = id; }
    double get_percentCompleted() override { return m_PercentCompleted; }
    void set_percentCompleted(double value) { m_PercentCompleted = value; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    System::DateTime get_lastReportedDate() { return m_LastReportedDate; }

    bool m_Completed;
    bool m_Hidden;
    System::DateTime m_LastReportedDate;
    Ref<System::String> m_ID;
    double m_PercentCompleted;
};

class SocialAchievementDescription final : public System::Object, public AchievementDescriptionInterface
{
    REDER_CLASS(SocialAchievementDescription, System::Object);
    void ctor(Ref<System::String> id, Ref<System::String> title, Ref<Texture2D> image, Ref<System::String> achievedDescription,
              Ref<System::String> unachievedDescription, bool hidden, int32_t points);
    Ref<System::String> ToString() override;
    void SetImage(Ref<Texture2D> image) { m_Image = image; }
    Ref<System::String> get_id() override { return m_ID; }
    void set_id(Ref<System::String> id) { m_ID = id; }
    Ref<System::String> get_title() override { return m_Title; }
    Ref<Texture2D> get_image() { return m_Image; }
    Ref<System::String> get_achievedDescription() { return m_AchievedDescription; }
    Ref<System::String> get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }

    Ref<System::String> m_Title;
    Ref<Texture2D> m_Image;
    Ref<System::String> m_AchievedDescription;
    Ref<System::String> m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    Ref<System::String> m_ID;
};

class SocialScore final : public System::Object, public ScoreInterface
{
    REDER_CLASS(SocialScore, System::Object);
    // Dated now, by the default user, rank -1.
    void ctor(Ref<System::String> leaderboardID, int64_t value);
    void ctor(Ref<System::String> leaderboardID, int64_t value, Ref<System::String> userID, System::DateTime date, Ref<System::String> formattedValue,
              int32_t rank);
    Ref<System::String> ToString() override;
    Ref<System::String> get_leaderboardID() override { return m_LeaderboardID; }
    void set_leaderboardID(Ref<System::String> id) { m_LeaderboardID = id; }
    int64_t get_value() override { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    int32_t get_rank() { return m_Rank; }
    void set_rank(int32_t rank) { m_Rank = rank; }
    Ref<System::String> get_userID() { return m_UserID; }
    Ref<System::String> get_formattedValue() { return m_FormattedValue; }
    System::DateTime get_date() { return m_Date; }

    System::DateTime m_Date;
    Ref<System::String> m_FormattedValue;
    Ref<System::String> m_UserID;
    int32_t m_Rank;
    Ref<System::String> m_LeaderboardID;
    int64_t m_Value;
};

class SocialLeaderboard final : public System::Object, public LeaderboardInterface
{
    REDER_CLASS(SocialLeaderboard, System::Object);
    // Ranks 1-10 of all players over all time.
    void ctor();
    Ref<System::String> ToString() override;
    void SetLocalUserScore(Ref<SocialScore> score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t value) { m_MaxRange = value; }
    void SetScores(Ref<System::Array<SocialScore>> scores) { m_Scores = scores; }
    void SetTitle(Ref<System::String> title) { m_Title = title; }
    Ref<System::Array<System::String>> GetUserFilter() { return m_UserIDs; }
    void SetUserFilter(Ref<System::Array<System::String>> ids) { m_UserIDs = ids; }
    Ref<System::String> get_id() override { return id; }
    void set_id(Ref<System::String> value) { id = value; }
    SocialUserScope get_userScope() override { return userScope; }
    void set_userScope(SocialUserScope value) { userScope = value; }
    SocialRange get_range() override { return range; }
    void set_range(SocialRange value) { range = value; }
    SocialTimeScope get_timeScope() override { return timeScope; }
    void set_timeScope(SocialTimeScope value) { timeScope = value; }
    Ref<System::Array<SocialScore>> get_scores() { return m_Scores; }
    Ref<SocialScore> get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    Ref<System::String> get_title() { return m_Title; }
    bool get_loading() { return m_Loading; }

    bool m_Loading;
    Ref<SocialScore> m_LocalUserScore;
    uint32_t m_MaxRange;
    Ref<System::Array<SocialScore>> m_Scores;
    Ref<System::String> m_Title;
    Ref<System::Array<System::String>> m_UserIDs;
    Ref<System::String> id;
    SocialUserScope userScope;
    SocialRange range;
    SocialTimeScope timeScope;
};
} // namespace RederEngine::SocialPlatforms
