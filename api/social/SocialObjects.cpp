#include "api/social/SocialObjects.h"

#include "api/social/GameCenterPlatform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine::SocialPlatforms
{
namespace
{
const char* const kSeparator = " - ";

std::string Text(const Ref<System::String>& text)
{
    return text ? text->ToUtf8() : std::string();
}

std::string Flag(bool value)
{
    return value ? "True" : "False";
}

std::string Date(System::DateTime date)
{
    return Text(date.ToString());
}

std::string Number(double value)
{
    return Text(Box(value)->ToString());
}
} // namespace

void SocialUserProfile::ctor()
{
    m_UserName = Str(kDefaultUserName);
    m_ID = Str(kDefaultUserID);
    m_IsFriend = false;
    m_State = SocialUserState::Offline;
    m_Image = nullptr;
}

Ref<Texture2D> SocialUserProfile::get_image()
{
    // The default picture is made on first read, so profiles nobody looks at make no texture.
    if (!m_Image)
        m_Image = New<Texture2D>(32, 32);
    return m_Image;
}

void SocialUserProfile::ctor(Ref<System::String> name, Ref<System::String> id, bool friendFlag, SocialUserState state, Ref<Texture2D> image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friendFlag;
    m_State = state;
    m_Image = image;
}

Ref<System::String> SocialUserProfile::ToString()
{
    return Str((Text(m_ID) + kSeparator + Text(m_UserName) + kSeparator + Flag(m_IsFriend) + kSeparator + std::to_string(int32_t(m_State))).c_str());
}

void SocialLocalUser::ctor()
{
    SocialUserProfile::ctor();
    m_Friends = System::Array<SocialUserProfile>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

void SocialLocalUser::Authenticate(Ref<BoolCallback> callback)
{
    ActiveSocialPlatform::get_Instance()->Authenticate(Ref<LocalUserInterface>(this), callback);
}

void SocialLocalUser::Authenticate(Ref<AuthenticationCallback> callback)
{
    ActiveSocialPlatform::get_Instance()->Authenticate(Ref<LocalUserInterface>(this), callback);
}

void SocialAchievement::ctor(Ref<System::String> id, double percent, bool completed, bool hidden, System::DateTime lastReportedDate)
{
    m_ID = id;
    m_PercentCompleted = percent;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

void SocialAchievement::ctor(Ref<System::String> id, double percent)
{
    ctor(id, percent, false, false, System::DateTime::MinValue);
}

void SocialAchievement::ctor()
{
    ctor(Str("unknown"), 0.0);
}

Ref<System::String> SocialAchievement::ToString()
{
    return Str((Text(m_ID) + kSeparator + Number(m_PercentCompleted) + kSeparator + Flag(m_Completed) + kSeparator + Flag(m_Hidden) + kSeparator +
                Date(m_LastReportedDate))
                   .c_str());
}

void SocialAchievementDescription::ctor(Ref<System::String> id, Ref<System::String> title, Ref<Texture2D> image, Ref<System::String> achievedDescription,
                                        Ref<System::String> unachievedDescription, bool hidden, int32_t points)
{
    m_ID = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

Ref<System::String> SocialAchievementDescription::ToString()
{
    return Str((Text(m_ID) + kSeparator + Text(m_Title) + kSeparator + Text(m_AchievedDescription) + kSeparator + Text(m_UnachievedDescription) +
                kSeparator + std::to_string(m_Points) + kSeparator + Flag(m_Hidden))
                   .c_str());
}

void SocialScore::ctor(Ref<System::String> leaderboardID, int64_t value)
{
    ctor(leaderboardID, value, Str(kDefaultUserID), System::DateTime::get_Now(), Str("-1"), -1);
}

void SocialScore::ctor(Ref<System::String> leaderboardID, int64_t value, Ref<System::String> userID, System::DateTime date, Ref<System::String> formattedValue,
                       int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

Ref<System::String> SocialScore::ToString()
{
    return Str(("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" + Text(m_LeaderboardID) + "' PlayerID: '" +
                Text(m_UserID) + "' Date: '" + Date(m_Date) + "'")
                   .c_str());
}

void SocialLeaderboard::ctor()
{
    id = Str(kDefaultLeaderboardID);
    range = SocialRange{1, 10};
    userScope = SocialUserScope::Global;
    timeScope = SocialTimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = New<SocialScore>(Str(kDefaultLeaderboardID), int64_t(0));
    m_MaxRange = 0;
    m_Scores = System::Array<SocialScore>::New(0);
    m_Title = Str(kDefaultLeaderboardID);
    m_UserIDs = System::Array<System::String>::New(0);
}

Ref<System::String> SocialLeaderboard::ToString()
{
    return Str(("ID: '" + Text(id) + "' Title: '" + Text(m_Title) + "' Loading: '" + Flag(m_Loading) + "' Range: [" + std::to_string(range.from) + "," +
                std::to_string(range.count) + "] MaxRange: '" + std::to_string(m_MaxRange) + "' Scores: '" + std::to_string(m_Scores ? m_Scores->get_Length() : 0) +
                "' UserScope: '" + std::to_string(int32_t(userScope)) + "' TimeScope: '" + std::to_string(int32_t(timeScope)) + "' UserFilter: '" +
                std::to_string(m_UserIDs ? m_UserIDs->get_Length() : 0) + "'")
                   .c_str());
}

REDER_CLASS_BEGIN(AuthenticationCallback, "RederEngine.SocialPlatforms", "AuthenticationCallback")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UserProfileInterface, "RederEngine.SocialPlatforms", "IUserProfile")
    REDER_METHOD(get_userName);
    REDER_METHOD(get_id);
    REDER_METHOD(get_isFriend);
    REDER_METHOD(get_state);
    REDER_METHOD(get_image);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LocalUserInterface, "RederEngine.SocialPlatforms", "ILocalUser")
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<BoolCallback>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<AuthenticationCallback>));
    REDER_METHOD(get_authenticated);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AchievementInterface, "RederEngine.SocialPlatforms", "IAchievement")
    REDER_METHOD(get_id);
    REDER_METHOD(get_percentCompleted);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AchievementDescriptionInterface, "RederEngine.SocialPlatforms", "IAchievementDescription")
    REDER_METHOD(get_id);
    REDER_METHOD(get_title);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScoreInterface, "RederEngine.SocialPlatforms", "IScore")
    REDER_METHOD(get_leaderboardID);
    REDER_METHOD(get_value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LeaderboardInterface, "RederEngine.SocialPlatforms", "ILeaderboard")
    REDER_METHOD(get_id);
    REDER_METHOD(get_userScope);
    REDER_METHOD(get_range);
    REDER_METHOD(get_timeScope);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialPlatformInterface, "RederEngine.SocialPlatforms", "ISocialPlatform")
    REDER_METHOD(get_localUser);
    REDER_METHOD(ReportProgress);
    REDER_METHOD(ReportScore);
    REDER_METHOD(ShowAchievementsUI);
    REDER_METHOD(ShowLeaderboardUI);
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<LocalUserInterface>, Ref<BoolCallback>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<LocalUserInterface>, Ref<AuthenticationCallback>));
    REDER_METHOD(LoadFriends);
    REDER_METHOD(LoadUsers);
    REDER_METHOD(LoadAchievementDescriptions);
    REDER_METHOD(LoadAchievements);
    REDER_METHOD(CreateAchievement);
    REDER_METHOD(CreateLeaderboard);
    REDER_METHOD_SIGNATURE(LoadScores, void(Ref<System::String>, Ref<ScoresCallback>));
    REDER_METHOD_SIGNATURE(LoadScores, void(Ref<LeaderboardInterface>, Ref<BoolCallback>));
    REDER_METHOD(GetLoading);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialUserProfile, "RederEngine.SocialPlatforms.Impl", "UserProfile")
    REDER_IMPLEMENTS(UserProfileInterface);
    REDER_FIELD(m_UserName);
    REDER_FIELD(m_ID);
    REDER_FIELD(m_IsFriend);
    REDER_FIELD(m_State);
    REDER_FIELD(m_Image);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::String>, bool, SocialUserState, Ref<Texture2D>));
    REDER_METHOD(SetUserName);
    REDER_METHOD(SetUserID);
    REDER_METHOD(SetImage);
    REDER_METHOD(get_userName);
    REDER_METHOD(get_id);
    REDER_METHOD(get_isFriend);
    REDER_METHOD(get_state);
    REDER_METHOD(get_image);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialLocalUser, "RederEngine.SocialPlatforms.Impl", "LocalUser")
    REDER_IMPLEMENTS(LocalUserInterface);
    REDER_FIELD(m_Friends);
    REDER_FIELD(m_Authenticated);
    REDER_FIELD(m_Underage);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<BoolCallback>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<AuthenticationCallback>));
    REDER_METHOD(SetFriends);
    REDER_METHOD(SetAuthenticated);
    REDER_METHOD(SetUnderage);
    REDER_METHOD(get_authenticated);
    REDER_METHOD(get_underage);
    REDER_METHOD(get_friends);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialAchievement, "RederEngine.SocialPlatforms.Impl", "Achievement")
    REDER_IMPLEMENTS(AchievementInterface);
    REDER_FIELD(m_Completed);
    REDER_FIELD(m_Hidden);
    REDER_FIELD(m_LastReportedDate);
    REDER_FIELD(m_ID);
    REDER_FIELD(m_PercentCompleted);
    REDER_CONSTRUCTOR(void(Ref<System::String>, double, bool, bool, System::DateTime));
    REDER_CONSTRUCTOR(void(Ref<System::String>, double));
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetCompleted);
    REDER_METHOD(SetHidden);
    REDER_METHOD(SetLastReportedDate);
    REDER_METHOD(get_id);
    REDER_METHOD(set_id);
    REDER_METHOD(get_percentCompleted);
    REDER_METHOD(set_percentCompleted);
    REDER_METHOD(get_completed);
    REDER_METHOD(get_hidden);
    REDER_METHOD(get_lastReportedDate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialAchievementDescription, "RederEngine.SocialPlatforms.Impl", "AchievementDescription")
    REDER_IMPLEMENTS(AchievementDescriptionInterface);
    REDER_FIELD(m_Title);
    REDER_FIELD(m_Image);
    REDER_FIELD(m_AchievedDescription);
    REDER_FIELD(m_UnachievedDescription);
    REDER_FIELD(m_Hidden);
    REDER_FIELD(m_Points);
    REDER_FIELD(m_ID);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::String>, Ref<Texture2D>, Ref<System::String>, Ref<System::String>, bool, int32_t));
    REDER_METHOD(SetImage);
    REDER_METHOD(get_id);
    REDER_METHOD(set_id);
    REDER_METHOD(get_title);
    REDER_METHOD(get_image);
    REDER_METHOD(get_achievedDescription);
    REDER_METHOD(get_unachievedDescription);
    REDER_METHOD(get_hidden);
    REDER_METHOD(get_points);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialScore, "RederEngine.SocialPlatforms.Impl", "Score")
    REDER_IMPLEMENTS(ScoreInterface);
    REDER_FIELD(m_Date);
    REDER_FIELD(m_FormattedValue);
    REDER_FIELD(m_UserID);
    REDER_FIELD(m_Rank);
    REDER_FIELD(m_LeaderboardID);
    REDER_FIELD(m_Value);
    REDER_CONSTRUCTOR(void(Ref<System::String>, int64_t));
    REDER_CONSTRUCTOR(void(Ref<System::String>, int64_t, Ref<System::String>, System::DateTime, Ref<System::String>, int32_t));
    REDER_METHOD(get_leaderboardID);
    REDER_METHOD(set_leaderboardID);
    REDER_METHOD(get_value);
    REDER_METHOD(set_value);
    REDER_METHOD(get_rank);
    REDER_METHOD(set_rank);
    REDER_METHOD(get_userID);
    REDER_METHOD(get_formattedValue);
    REDER_METHOD(get_date);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialLeaderboard, "RederEngine.SocialPlatforms.Impl", "Leaderboard")
    REDER_IMPLEMENTS(LeaderboardInterface);
    REDER_FIELD(m_Loading);
    REDER_FIELD(m_LocalUserScore);
    REDER_FIELD(m_MaxRange);
    REDER_FIELD(m_Scores);
    REDER_FIELD(m_Title);
    REDER_FIELD(m_UserIDs);
    REDER_FIELD(id);
    REDER_FIELD(userScope);
    REDER_FIELD(range);
    REDER_FIELD(timeScope);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetLocalUserScore);
    REDER_METHOD(SetMaxRange);
    REDER_METHOD(SetScores);
    REDER_METHOD(SetTitle);
    REDER_METHOD(GetUserFilter);
    REDER_METHOD(SetUserFilter);
    REDER_METHOD(get_id);
    REDER_METHOD(set_id);
    REDER_METHOD(get_userScope);
    REDER_METHOD(set_userScope);
    REDER_METHOD(get_range);
    REDER_METHOD(set_range);
    REDER_METHOD(get_timeScope);
    REDER_METHOD(set_timeScope);
    REDER_METHOD(get_scores);
    REDER_METHOD(get_localUserScore);
    REDER_METHOD(get_maxRange);
    REDER_METHOD(get_title);
    REDER_METHOD(get_loading);
REDER_CLASS_END()
} // namespace RederEngine::SocialPlatforms

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::SocialRange, "RederEngine.SocialPlatforms", "Range")
    REDER_FIELD(from);
    REDER_FIELD(count);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::SocialTimeScope, "RederEngine.SocialPlatforms", "TimeScope")
    REDER_ENUM_VALUE(Today);
    REDER_ENUM_VALUE(Week);
    REDER_ENUM_VALUE(AllTime);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::SocialUserScope, "RederEngine.SocialPlatforms", "UserScope")
    REDER_ENUM_VALUE(Global);
    REDER_ENUM_VALUE(FriendsOnly);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::SocialUserState, "RederEngine.SocialPlatforms", "UserState")
    REDER_ENUM_VALUE(Online);
    REDER_ENUM_VALUE(OnlineAndAway);
    REDER_ENUM_VALUE(OnlineAndBusy);
    REDER_ENUM_VALUE(Offline);
    REDER_ENUM_VALUE(Playing);
REDER_VALUE_TYPE_END()
