#include "api/social/LocalSocialPlatform.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine::SocialPlatforms
{
namespace
{
const char* const kLeaderboardID = "Leaderboard01";

Ref<SocialUserProfile> Profile(const char* name, const char* id, bool friendFlag, SocialUserState state, const Ref<Texture2D>& image)
{
    return New<SocialUserProfile>(Str(name), Str(id), friendFlag, state, image);
}

Ref<SocialScore> SampleScore(int64_t value, const Ref<SocialUserProfile>& by, int32_t rank, const char* formatted)
{
    return New<SocialScore>(Str(kLeaderboardID), value, by->get_id(), System::DateTime::get_Now().AddDays(-1.0), Str(formatted), rank);
}

bool SameText(const Ref<System::String>& a, const Ref<System::String>& b)
{
    return System::String::Equals(a, b);
}
} // namespace

void LocalSocialPlatform::ctor()
{
    m_Friends = New<System::Collections::Generic::List<SocialUserProfile>>();
    m_Users = New<System::Collections::Generic::List<SocialUserProfile>>();
    m_AchievementDescriptions = New<System::Collections::Generic::List<SocialAchievementDescription>>();
    m_Achievements = New<System::Collections::Generic::List<SocialAchievement>>();
    m_Leaderboards = New<System::Collections::Generic::List<SocialLeaderboard>>();
}

Ref<LocalUserInterface> LocalSocialPlatform::get_localUser()
{
    Statics& statics = StaticsOf<LocalSocialPlatform>();
    if (!statics.m_LocalUser)
        statics.m_LocalUser = New<SocialLocalUser>();
    return Ref<LocalUserInterface>(statics.m_LocalUser.Get());
}

void LocalSocialPlatform::Authenticate(Ref<LocalUserInterface> user, Ref<BoolCallback> callback)
{
    Ref<SocialLocalUser> local = Cast<SocialLocalUser>(user);
    m_DefaultTexture = CreateDummyTexture(32, 32);
    PopulateStaticData();
    local->SetAuthenticated(true);
    local->SetUserID(Str("1000"));
    local->SetUserName(Str("Lerpz"));
    local->SetImage(m_DefaultTexture);
    if (callback)
        callback->Invoke(true);
}

void LocalSocialPlatform::Authenticate(Ref<LocalUserInterface> user, Ref<AuthenticationCallback> callback)
{
    Authenticate(user, BoolCallback::FromLambda([callback](bool success) {
                     if (callback)
                         callback->Invoke(success, nullptr);
                 }));
}

void LocalSocialPlatform::LoadFriends(Ref<LocalUserInterface> user, Ref<BoolCallback> callback)
{
    if (!VerifyUser())
        return;
    Cast<SocialLocalUser>(user)->SetFriends(m_Friends->ToArray());
    if (callback)
        callback->Invoke(true);
}

void LocalSocialPlatform::LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<ProfilesCallback> callback)
{
    auto found = New<System::Collections::Generic::List<SocialUserProfile>>();
    if (VerifyUser() && userIDs)
        for (int32_t i = 0; i < userIDs->get_Length(); ++i)
            for (int32_t u = 0; u < m_Users->get_Count(); ++u)
                if (SameText(m_Users->get_Item(u)->get_id(), (*userIDs)[i]))
                    found->Add(m_Users->get_Item(u));
    if (callback)
        callback->Invoke(found->ToArray());
}

void LocalSocialPlatform::LoadAchievementDescriptions(Ref<DescriptionsCallback> callback)
{
    if (VerifyUser() && callback)
        callback->Invoke(m_AchievementDescriptions->ToArray());
}

void LocalSocialPlatform::LoadAchievements(Ref<AchievementsCallback> callback)
{
    if (VerifyUser() && callback)
        callback->Invoke(m_Achievements->ToArray());
}

void LocalSocialPlatform::ReportProgress(Ref<System::String> id, double progress, Ref<BoolCallback> callback)
{
    if (!VerifyUser())
        return;
    for (int32_t i = 0; i < m_Achievements->get_Count(); ++i)
    {
        Ref<SocialAchievement> achievement = m_Achievements->get_Item(i);
        if (SameText(achievement->get_id(), id) && achievement->get_percentCompleted() <= progress)
        {
            if (progress >= 100.0)
                achievement->SetCompleted(true);
            achievement->SetHidden(false);
            achievement->SetLastReportedDate(System::DateTime::get_Now());
            achievement->set_percentCompleted(progress);
            if (callback)
                callback->Invoke(true);
            return;
        }
    }
    for (int32_t i = 0; i < m_AchievementDescriptions->get_Count(); ++i)
    {
        if (SameText(m_AchievementDescriptions->get_Item(i)->get_id(), id))
        {
            m_Achievements->Add(New<SocialAchievement>(id, progress, progress >= 100.0, false, System::DateTime::get_Now()));
            if (callback)
                callback->Invoke(true);
            return;
        }
    }
    Debug::LogError(Str("Achievement ID not found"));
    if (callback)
        callback->Invoke(false);
}

void LocalSocialPlatform::ReportScore(int64_t score, Ref<System::String> board, Ref<BoolCallback> callback)
{
    if (!VerifyUser())
        return;
    for (int32_t i = 0; i < m_Leaderboards->get_Count(); ++i)
    {
        Ref<SocialLeaderboard> leaderboard = m_Leaderboards->get_Item(i);
        if (!SameText(leaderboard->get_id(), board))
            continue;
        auto scores = New<System::Collections::Generic::List<SocialScore>>();
        Ref<System::Array<SocialScore>> old = leaderboard->get_scores();
        for (int32_t s = 0; old && s < old->get_Length(); ++s)
            scores->Add(Cast<SocialScore>((*old)[s]));
        const std::string formatted = std::to_string(score) + " points";
        scores->Add(New<SocialScore>(board, score, Cast<SocialLocalUser>(get_localUser())->get_userName(), System::DateTime::get_Now(), Str(formatted.c_str()), 0));
        leaderboard->SetScores(scores->ToArray());
        if (callback)
            callback->Invoke(true);
        return;
    }
    Debug::LogError(Str("Leaderboard not found"));
    if (callback)
        callback->Invoke(false);
}

void LocalSocialPlatform::LoadScores(Ref<System::String> leaderboardID, Ref<ScoresCallback> callback)
{
    if (!VerifyUser())
        return;
    for (int32_t i = 0; i < m_Leaderboards->get_Count(); ++i)
        if (SameText(m_Leaderboards->get_Item(i)->get_id(), leaderboardID))
        {
            if (callback)
                callback->Invoke(m_Leaderboards->get_Item(i)->get_scores());
            return;
        }
    Debug::LogError(Str("Leaderboard not found"));
    if (callback)
        callback->Invoke(System::Array<SocialScore>::New(0));
}

void LocalSocialPlatform::LoadScores(Ref<LeaderboardInterface> board, Ref<BoolCallback> callback)
{
    if (!VerifyUser())
        return;
    Ref<SocialLeaderboard> wanted = Cast<SocialLeaderboard>(board);
    for (int32_t i = 0; i < m_Leaderboards->get_Count(); ++i)
        if (SameText(m_Leaderboards->get_Item(i)->get_id(), wanted->get_id()))
        {
            wanted->SetTitle(m_Leaderboards->get_Item(i)->get_title());
            wanted->SetScores(m_Leaderboards->get_Item(i)->get_scores());
            wanted->SetMaxRange(uint32_t(m_Leaderboards->get_Item(i)->get_scores()->get_Length()));
        }
    if (callback)
        callback->Invoke(true);
}

bool LocalSocialPlatform::GetLoading(Ref<LeaderboardInterface>)
{
    return false;
}

void LocalSocialPlatform::ShowAchievementsUI()
{
    Debug::Log(Str("ShowAchievementsUI not implemented"));
}

void LocalSocialPlatform::ShowLeaderboardUI()
{
    Debug::Log(Str("ShowLeaderboardUI not implemented"));
}

Ref<SocialAchievement> LocalSocialPlatform::CreateAchievement()
{
    return New<SocialAchievement>();
}

Ref<SocialLeaderboard> LocalSocialPlatform::CreateLeaderboard()
{
    return New<SocialLeaderboard>();
}

bool LocalSocialPlatform::VerifyUser()
{
    if (get_localUser()->get_authenticated())
        return true;
    Debug::LogError(Str("Must authenticate first"));
    return false;
}

void LocalSocialPlatform::PopulateStaticData()
{
    const char* const friends[][2] = {{"Fred", "1001"}, {"Julia", "1002"}, {"Jeff", "1003"}};
    for (const auto& entry : friends)
        m_Friends->Add(Profile(entry[0], entry[1], true, SocialUserState::Online, m_DefaultTexture));
    m_Users->Add(Profile("Sam", "1004", false, SocialUserState::Offline, m_DefaultTexture));
    m_Users->Add(Profile("Max", "1005", false, SocialUserState::Offline, m_DefaultTexture));
    const char* const descriptions[][4] = {{"Achievement01", "First achievement", "Get first achievement", "Received first achievement"},
                                           {"Achievement02", "Second achievement", "Get second achievement", "Received second achievement"},
                                           {"Achievement03", "Third achievement", "Get third achievement", "Received third achievement"}};
    const int32_t points[] = {10, 20, 15};
    for (int i = 0; i < 3; ++i)
        m_AchievementDescriptions->Add(New<SocialAchievementDescription>(Str(descriptions[i][0]), Str(descriptions[i][1]), m_DefaultTexture,
                                                                         Str(descriptions[i][3]), Str(descriptions[i][2]), false, points[i]));
    Ref<SocialLeaderboard> leaderboard = New<SocialLeaderboard>();
    leaderboard->SetTitle(Str("High Scores"));
    leaderboard->set_id(Str(kLeaderboardID));
    auto scores = System::Array<SocialScore>::New(4);
    (*scores)[0] = SampleScore(300, m_Friends->get_Item(0), 1, "300 points");
    (*scores)[1] = SampleScore(255, m_Friends->get_Item(1), 2, "255 points");
    (*scores)[2] = SampleScore(55, m_Friends->get_Item(2), 3, "55 points");
    (*scores)[3] = SampleScore(10, m_Users->get_Item(0), 4, "10 points");
    leaderboard->SetScores(scores);
    m_Leaderboards->Add(leaderboard);
}

Ref<Texture2D> LocalSocialPlatform::CreateDummyTexture(int32_t width, int32_t height)
{
    Ref<Texture2D> texture = New<Texture2D>(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texture->SetPixel(x, y, (x & y) != 0 ? Color{1.0f, 1.0f, 1.0f, 1.0f} : Color{0.5f, 0.5f, 0.5f, 1.0f});
    texture->Apply();
    return texture;
}

REDER_CLASS_BEGIN(LocalSocialPlatform, "RederEngine.SocialPlatforms", "Local")
    REDER_IMPLEMENTS(SocialPlatformInterface);
    REDER_STATICS();
    REDER_STATIC_FIELD(m_LocalUser);
    REDER_FIELD(m_Friends);
    REDER_FIELD(m_Users);
    REDER_FIELD(m_AchievementDescriptions);
    REDER_FIELD(m_Achievements);
    REDER_FIELD(m_Leaderboards);
    REDER_FIELD(m_DefaultTexture);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_localUser);
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<LocalUserInterface>, Ref<BoolCallback>));
    REDER_METHOD_SIGNATURE(Authenticate, void(Ref<LocalUserInterface>, Ref<AuthenticationCallback>));
    REDER_METHOD(LoadFriends);
    REDER_METHOD(LoadUsers);
    REDER_METHOD(LoadAchievementDescriptions);
    REDER_METHOD(LoadAchievements);
    REDER_METHOD(ReportProgress);
    REDER_METHOD(ReportScore);
    REDER_METHOD_SIGNATURE(LoadScores, void(Ref<System::String>, Ref<ScoresCallback>));
    REDER_METHOD_SIGNATURE(LoadScores, void(Ref<LeaderboardInterface>, Ref<BoolCallback>));
    REDER_METHOD(GetLoading);
    REDER_METHOD(ShowAchievementsUI);
    REDER_METHOD(ShowLeaderboardUI);
    REDER_METHOD(CreateAchievement);
    REDER_METHOD(CreateLeaderboard);
    REDER_METHOD(VerifyUser);
    REDER_METHOD(PopulateStaticData);
    REDER_METHOD(CreateDummyTexture);
REDER_CLASS_END()
} // namespace RederEngine::SocialPlatforms
