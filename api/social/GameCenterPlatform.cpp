#include "api/social/GameCenterPlatform.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine::SocialPlatforms
{
Ref<SocialPlatformInterface> ActiveSocialPlatform::get_Instance()
{
    Statics& statics = StaticsOf<ActiveSocialPlatform>();
    if (!statics.active)
        statics.active = Ref<SocialPlatformInterface>(New<GameCenter::GameCenterPlatform>().Get());
    return statics.active;
}

void ActiveSocialPlatform::set_Instance(Ref<SocialPlatformInterface> platform)
{
    StaticsOf<ActiveSocialPlatform>().active = platform;
}

void SocialFront::set_Active(Ref<SocialPlatformInterface> platform)
{
    ActiveSocialPlatform::set_Instance(platform);
}

Ref<SocialPlatformInterface> SocialFront::get_Active()
{
    return ActiveSocialPlatform::get_Instance();
}

Ref<LocalUserInterface> SocialFront::get_localUser()
{
    return get_Active()->get_localUser();
}

REDER_CLASS_BEGIN(ActiveSocialPlatform, "RederEngine.SocialPlatforms", "ActiveSocialPlatform")
    REDER_STATICS();
    REDER_STATIC_FIELD(active);
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialFront, "RederEngine", "Social")
    REDER_METHOD(set_Active);
    REDER_METHOD(get_Active);
    REDER_METHOD(get_localUser);
REDER_CLASS_END()
} // namespace RederEngine::SocialPlatforms

namespace RederEngine::SocialPlatforms::GameCenter
{
namespace
{
System::DateTime FromEpochSeconds(int32_t seconds)
{
    return System::DateTime(1970, 1, 1, 0, 0, 0, 0).AddSeconds(double(seconds));
}

Ref<Texture2D> AsTexture(const Ref<System::Object>& image)
{
    return As<Texture2D>(image);
}

Ref<SocialUserProfile> ToProfile(const GcUserProfileData& data)
{
    return New<SocialUserProfile>(data.alias, data.playerID, data.isFriend == 1, SocialUserState::Offline, AsTexture(data.image));
}

Ref<SocialScore> ToScore(const GcScoreData& data)
{
    const int64_t value = int64_t((uint64_t(uint32_t(data.valueHigh)) << 32) | uint32_t(data.valueLow));
    return New<SocialScore>(data.leaderboardIdentifier, value, data.playerID, FromEpochSeconds(data.date), data.formattedValue, data.rank);
}

Ref<System::Array<SocialScore>> ToScores(const Ref<System::Array<GcScoreData>>& data)
{
    auto scores = System::Array<SocialScore>::New(data ? data->get_Length() : 0);
    for (int32_t i = 0; i < scores->get_Length(); ++i)
        (*scores)[i] = ToScore((*data)[i]);
    return scores;
}

// An array of size empty slots, unless the array already has that length.
template<class T>
void ResetUserArray(Ref<System::Array<T>>& array, int32_t size)
{
    if (!array || array->get_Length() != size)
        array = System::Array<T>::New(size);
}

void StoreUserProfile(Ref<System::Array<SocialUserProfile>>& array, const GcUserProfileData& data, int32_t number)
{
    if (array && number >= 0 && number < array->get_Length())
        (*array)[number] = ToProfile(data);
    else
        Debug::Log(Str("Index number out of bounds when setting user data"));
}

// The gate of the operations that need a signed-in player: false after handing the callback its
// fallback answer.
template<class C, class V>
bool VerifiedOr(GameCenterPlatform& platform, const Ref<C>& callback, V fallback)
{
    if (platform.VerifyUser())
        return true;
    if (callback)
        callback->Invoke(fallback);
    return false;
}

template<class C, class... A>
void InvokeIfSet(const Ref<System::Object>& callback, A... arguments)
{
    if (Ref<C> typed = As<C>(callback))
        typed->Invoke(arguments...);
}
} // namespace

void GcLeaderboard::ctor(Ref<SocialLeaderboard> board)
{
    m_GenericLeaderboard = board;
}

void GcLeaderboard::Finalize()
{
    Dispose();
}

bool GcLeaderboard::Contains(Ref<SocialLeaderboard> board)
{
    return m_GenericLeaderboard.Get() == board.Get();
}

void GcLeaderboard::SetScores(Ref<System::Array<GcScoreData>> data)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetScores(ToScores(data));
}

void GcLeaderboard::SetLocalScore(GcScoreData data)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetLocalUserScore(ToScore(data));
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(Ref<System::String> title)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(Ref<System::String> board, int32_t from, int32_t count, Ref<System::Array<System::String>> userIDs, int32_t userScope,
                                        int32_t timeScope, Ref<System::Object> callback)
{
    m_NativeLeaderboard = InternalCall<icall::GcLeaderboard_GcLeaderboard_LoadScores>()(this, {board.Get()}, from, count, userIDs.Get(), userScope, timeScope,
                                                                                         callback.Get());
}

bool GcLeaderboard::Loading()
{
    return InternalCall<icall::GcLeaderboard_GcLeaderboard_Loading>()(m_NativeLeaderboard);
}

void GcLeaderboard::Dispose()
{
    InternalCall<icall::GcLeaderboard_GcLeaderboard_Dispose>()(m_NativeLeaderboard);
    m_NativeLeaderboard = 0;
}

void GameCenterPlatform::Statics::cctor(Statics& statics)
{
    statics.s_DescriptionCache = System::Array<SocialAchievementDescription>::New(0);
    statics.s_FriendCache = System::Array<SocialUserProfile>::New(0);
    statics.s_UserCache = System::Array<SocialUserProfile>::New(0);
    statics.s_LeaderboardLoads = New<System::Collections::Generic::List<GcLeaderboard>>();
}

GameCenterPlatform::Statics& GameCenterPlatform::StaticsOf()
{
    return ::StaticsOf<GameCenterPlatform>();
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    ResetUserArray(StaticsOf().s_DescriptionCache, size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    Ref<System::Array<SocialAchievementDescription>>& cache = StaticsOf().s_DescriptionCache;
    if (!cache || number < 0 || number >= cache->get_Length())
    {
        Debug::Log(Str("Achievement description number out of bounds when setting description"));
        return;
    }
    (*cache)[number] = New<SocialAchievementDescription>(data.identifier, data.title, AsTexture(data.m_Image), data.achievedDescription,
                                                         data.unachievedDescription, data.isHidden != 0, data.maximumPoints);
}

void GameCenterPlatform::SetAchievementDescriptionImage(Ref<Texture2D> texture, int32_t number)
{
    Ref<System::Array<SocialAchievementDescription>>& cache = StaticsOf().s_DescriptionCache;
    if (!cache || number < 0 || number >= cache->get_Length() || !(*cache)[number])
    {
        Debug::Log(Str("Achievement description number out of bounds when setting image"));
        return;
    }
    (*cache)[number]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(Ref<System::Object> callback)
{
    Ref<DescriptionsCallback> typed = As<DescriptionsCallback>(callback);
    Ref<System::Array<SocialAchievementDescription>> cache = StaticsOf().s_DescriptionCache;
    if (!typed || !cache)
        return;
    if (cache->get_Length() == 0)
        Debug::Log(Str("No achievement descriptions returned"));
    typed->Invoke(cache);
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result, Ref<System::String> error)
{
    PopulateLocalUser();
    Statics& statics = StaticsOf();
    if (Ref<AuthenticationCallback> callback = statics.s_AuthCallback)
    {
        statics.s_AuthCallback = nullptr;
        callback->Invoke(result == 1, error);
    }
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    ResetUserArray(StaticsOf().s_FriendCache, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    StoreUserProfile(StaticsOf().s_FriendCache, data, number);
}

void GameCenterPlatform::SetFriendImage(Ref<Texture2D> texture, int32_t number)
{
    SafeSetUserImage(StaticsOf().s_FriendCache, texture, number);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(Ref<System::Object> callback, int32_t result)
{
    Statics& statics = StaticsOf();
    if (statics.s_FriendCache && statics.s_LocalUser)
        statics.s_LocalUser->SetFriends(statics.s_FriendCache);
    InvokeIfSet<BoolCallback>(callback, result == 1);
}

void GameCenterPlatform::AchievementCallbackWrapper(Ref<System::Object> callback, Ref<System::Array<GcAchievementData>> result)
{
    Ref<AchievementsCallback> typed = As<AchievementsCallback>(callback);
    if (!typed)
        return;
    const int32_t count = result ? result->get_Length() : 0;
    if (count == 0)
        Debug::Log(Str("AchievementCallbackWrapper: no achievements returned"));
    auto achievements = System::Array<SocialAchievement>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const GcAchievementData& data = (*result)[i];
        (*achievements)[i] = New<SocialAchievement>(data.identifier, data.percentComplete, data.isCompleted != 0, data.isHidden != 0,
                                                    FromEpochSeconds(data.lastReportedDate));
    }
    typed->Invoke(achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(Ref<System::Object> callback, bool success)
{
    InvokeIfSet<BoolCallback>(callback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(Ref<System::Object> callback, bool success)
{
    InvokeIfSet<BoolCallback>(callback, success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(Ref<System::Object> callback, Ref<System::Array<GcScoreData>> result)
{
    if (Ref<ScoresCallback> typed = As<ScoresCallback>(callback))
        typed->Invoke(ToScores(result));
}

void GameCenterPlatform::PopulateLocalUser()
{
    Ref<SocialLocalUser> user = StaticsOf().s_LocalUser;
    if (!user)
        return;
    user->SetAuthenticated(InternalCall<icall::GameCenterPlatform_GetAuthenticated>()());
    user->SetUserName(InternalCall<icall::GameCenterPlatform_Internal_UserName>()());
    user->SetUserID(InternalCall<icall::GameCenterPlatform_Internal_UserID>()());
    user->SetUnderage(InternalCall<icall::GameCenterPlatform_GetIsUnderage>()());
    user->SetImage(AsTexture(InternalCall<icall::GameCenterPlatform_GetUserImage>()()));
}

void GameCenterPlatform::LeaderboardCallbackWrapper(Ref<System::Object> callback, bool success)
{
    InvokeIfSet<BoolCallback>(callback, success);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    ResetUserArray(StaticsOf().s_UserCache, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    StoreUserProfile(StaticsOf().s_UserCache, data, number);
}

void GameCenterPlatform::SetUserImage(Ref<Texture2D> texture, int32_t number)
{
    SafeSetUserImage(StaticsOf().s_UserCache, texture, number);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper(Ref<System::Object> callback)
{
    InvokeIfSet<ProfilesCallback>(callback, StaticsOf().s_UserCache);
}

void GameCenterPlatform::SafeSetUserImage(Ref<System::Array<SocialUserProfile>>& array, Ref<Texture2D> texture, int32_t number)
{
    if (!array || number < 0 || number >= array->get_Length() || !(*array)[number])
    {
        Debug::Log(Str("Failed to set user image: index out of bounds"));
        Debug::Log(Str(("Image number " + std::to_string(number)).c_str()));
        return;
    }
    (*array)[number]->SetImage(texture);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (Ref<BoolCallback> callback = StaticsOf().s_ResetCallback)
        callback->Invoke(result);
}

Ref<LocalUserInterface> GameCenterPlatform::get_localUser()
{
    Statics& statics = StaticsOf();
    if (!statics.s_LocalUser)
        statics.s_LocalUser = New<SocialLocalUser>();
    if (InternalCall<icall::GameCenterPlatform_GetAuthenticated>()() && statics.s_LocalUser->get_id()->ToUtf8() == kDefaultUserID)
        PopulateLocalUser();
    return Ref<LocalUserInterface>(statics.s_LocalUser.Get());
}

void GameCenterPlatform::Authenticate(Ref<LocalUserInterface> user, Ref<BoolCallback> callback)
{
    Authenticate(user, AuthenticationCallback::FromLambda([callback](bool success, Ref<System::String>) {
                     if (callback)
                         callback->Invoke(success);
                 }));
}

void GameCenterPlatform::Authenticate(Ref<LocalUserInterface>, Ref<AuthenticationCallback> callback)
{
    StaticsOf().s_AuthCallback = callback;
    InternalCall<icall::GameCenterPlatform_Authenticate>()();
}

void GameCenterPlatform::LoadFriends(Ref<LocalUserInterface>, Ref<BoolCallback> callback)
{
    if (!VerifiedOr(*this, callback, false))
        return;
    InternalCall<icall::GameCenterPlatform_LoadFriends>()(callback.Get());
}

void GameCenterPlatform::LoadUsers(Ref<System::Array<System::String>> userIDs, Ref<ProfilesCallback> callback)
{
    if (!VerifiedOr(*this, callback, System::Array<SocialUserProfile>::New(0)))
        return;
    InternalCall<icall::GameCenterPlatform_Internal_LoadUsers>()(userIDs.Get(), callback.Get());
}

void GameCenterPlatform::LoadAchievementDescriptions(Ref<DescriptionsCallback> callback)
{
    if (!VerifiedOr(*this, callback, System::Array<SocialAchievementDescription>::New(0)))
        return;
    InternalCall<icall::GameCenterPlatform_InternalLoadAchievementDescriptions>()(callback.Get());
}

void GameCenterPlatform::LoadAchievements(Ref<AchievementsCallback> callback)
{
    if (!VerifiedOr(*this, callback, System::Array<SocialAchievement>::New(0)))
        return;
    InternalCall<icall::GameCenterPlatform_InternalLoadAchievements>()(callback.Get());
}

void GameCenterPlatform::ReportProgress(Ref<System::String> id, double progress, Ref<BoolCallback> callback)
{
    if (!VerifiedOr(*this, callback, false))
        return;
    InternalCall<icall::GameCenterPlatform_InternalReportProgress>()({id.Get()}, progress, callback.Get());
}

void GameCenterPlatform::ReportScore(int64_t score, Ref<System::String> board, Ref<BoolCallback> callback)
{
    if (!VerifiedOr(*this, callback, false))
        return;
    InternalCall<icall::GameCenterPlatform_InternalReportScore>()(score, {board.Get()}, callback.Get());
}

void GameCenterPlatform::LoadScores(Ref<System::String> category, Ref<ScoresCallback> callback)
{
    if (!VerifiedOr(*this, callback, System::Array<SocialScore>::New(0)))
        return;
    InternalCall<icall::GameCenterPlatform_InternalLoadScores>()({category.Get()}, callback.Get());
}

void GameCenterPlatform::LoadScores(Ref<LeaderboardInterface> board, Ref<BoolCallback> callback)
{
    if (!VerifiedOr(*this, callback, false))
        return;
    Ref<SocialLeaderboard> leaderboard = Cast<SocialLeaderboard>(board);
    Ref<GcLeaderboard> load = New<GcLeaderboard>(leaderboard);
    StaticsOf().s_LeaderboardLoads->Add(load);
    Ref<System::Array<System::String>> filter = leaderboard->GetUserFilter();
    if (filter && filter->get_Length() == 0)
        filter = nullptr;
    const SocialRange range = board->get_range();
    load->Internal_LoadScores(board->get_id(), range.from, range.count, filter, int32_t(board->get_userScope()), int32_t(board->get_timeScope()), callback);
}

bool GameCenterPlatform::GetLoading(Ref<LeaderboardInterface> board)
{
    if (!VerifyUser())
        return false;
    Ref<SocialLeaderboard> leaderboard = Cast<SocialLeaderboard>(board);
    Ref<System::Collections::Generic::List<GcLeaderboard>> loads = StaticsOf().s_LeaderboardLoads;
    for (int32_t i = 0; i < loads->get_Count(); ++i)
        if (loads->get_Item(i)->Contains(leaderboard))
            return loads->get_Item(i)->Loading();
    return false;
}

void GameCenterPlatform::ShowAchievementsUI()
{
    if (VerifyUser())
        InternalCall<icall::GameCenterPlatform_Internal_ShowAchievementsUI>()();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    if (VerifyUser())
        InternalCall<icall::GameCenterPlatform_Internal_ShowLeaderboardUI>()();
}

void GameCenterPlatform::ShowLeaderboardUI(Ref<System::String> leaderboardID, SocialTimeScope timeScope)
{
    InternalCall<icall::GameCenterPlatform_ShowSpecificLeaderboardUI>()({leaderboardID.Get()}, int32_t(timeScope));
}

void GameCenterPlatform::ResetAllAchievements(Ref<BoolCallback> callback)
{
    StaticsOf().s_ResetCallback = callback;
    InternalCall<icall::GameCenterPlatform_ResetAllAchievements>()();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    InternalCall<icall::GameCenterPlatform_ShowDefaultAchievementBanner>()(value);
}

Ref<SocialLeaderboard> GameCenterPlatform::CreateLeaderboard()
{
    return New<SocialLeaderboard>();
}

Ref<SocialAchievement> GameCenterPlatform::CreateAchievement()
{
    return New<SocialAchievement>();
}

bool GameCenterPlatform::VerifyUser()
{
    if (get_localUser()->get_authenticated())
        return true;
    Debug::Log(Str("Must authenticate first"));
    return false;
}

REDER_CLASS_BEGIN(GcLeaderboard, "RederEngine.SocialPlatforms.GameCenter", "GcLeaderboard")
    REDER_FIELD(m_NativeLeaderboard);
    REDER_FIELD(m_GenericLeaderboard);
    REDER_CONSTRUCTOR(void(Ref<SocialLeaderboard>));
    REDER_METHOD(Contains);
    REDER_METHOD(SetScores);
    REDER_METHOD(SetLocalScore);
    REDER_METHOD(SetMaxRange);
    REDER_METHOD(SetTitle);
    REDER_METHOD(Internal_LoadScores);
    REDER_METHOD(Loading);
    REDER_METHOD(Dispose);
    REDER_INTERNAL_CALL_SITE(icall::GcLeaderboard_GcLeaderboard_LoadScores);
    REDER_INTERNAL_CALL_SITE(icall::GcLeaderboard_GcLeaderboard_Loading);
    REDER_INTERNAL_CALL_SITE(icall::GcLeaderboard_GcLeaderboard_Dispose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameCenterPlatform, "RederEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
    REDER_IMPLEMENTS(SocialPlatformInterface);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_AuthCallback);
    REDER_STATIC_FIELD(s_DescriptionCache);
    REDER_STATIC_FIELD(s_FriendCache);
    REDER_STATIC_FIELD(s_UserCache);
    REDER_STATIC_FIELD(s_ResetCallback);
    REDER_STATIC_FIELD(s_LocalUser);
    REDER_STATIC_FIELD(s_LeaderboardLoads);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ClearAchievementDescriptions);
    REDER_METHOD(SetAchievementDescription);
    REDER_METHOD(SetAchievementDescriptionImage);
    REDER_METHOD(TriggerAchievementDescriptionCallback);
    REDER_METHOD(AuthenticateCallbackWrapper);
    REDER_METHOD(ClearFriends);
    REDER_METHOD(SetFriends);
    REDER_METHOD(SetFriendImage);
    REDER_METHOD(TriggerFriendsCallbackWrapper);
    REDER_METHOD(AchievementCallbackWrapper);
    REDER_METHOD(ProgressCallbackWrapper);
    REDER_METHOD(ScoreCallbackWrapper);
    REDER_METHOD(ScoreLoaderCallbackWrapper);
    REDER_METHOD(PopulateLocalUser);
    REDER_METHOD(LeaderboardCallbackWrapper);
    REDER_METHOD(ClearUsers);
    REDER_METHOD(SetUser);
    REDER_METHOD(SetUserImage);
    REDER_METHOD(TriggerUsersCallbackWrapper);
    REDER_METHOD(SafeSetUserImage);
    REDER_METHOD(TriggerResetAchievementCallback);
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
    REDER_METHOD_SIGNATURE(ShowAchievementsUI, void());
    REDER_METHOD_SIGNATURE(ShowLeaderboardUI, void());
    REDER_STATIC_METHOD_SIGNATURE(ShowLeaderboardUI, void(Ref<System::String>, SocialTimeScope));
    REDER_METHOD(ResetAllAchievements);
    REDER_METHOD(ShowDefaultAchievementBanner);
    REDER_METHOD(CreateLeaderboard);
    REDER_METHOD(CreateAchievement);
    REDER_METHOD(VerifyUser);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_Authenticate);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_GetAuthenticated);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_Internal_UserName);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_Internal_UserID);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_GetIsUnderage);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_GetUserImage);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_LoadFriends);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_InternalLoadAchievementDescriptions);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_InternalLoadAchievements);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_InternalReportProgress);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_InternalReportScore);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_InternalLoadScores);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_Internal_ShowAchievementsUI);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_Internal_ShowLeaderboardUI);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_Internal_LoadUsers);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_ResetAllAchievements);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_ShowDefaultAchievementBanner);
    REDER_INTERNAL_CALL_SITE(icall::GameCenterPlatform_ShowSpecificLeaderboardUI);
REDER_CLASS_END()
} // namespace RederEngine::SocialPlatforms::GameCenter

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::GameCenter::GcUserProfileData, "RederEngine.SocialPlatforms.GameCenter", "GcUserProfileData")
    REDER_FIELD(alias);
    REDER_FIELD(playerID);
    REDER_FIELD(isFriend);
    REDER_FIELD(image);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData, "RederEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData")
    REDER_FIELD(identifier);
    REDER_FIELD(title);
    REDER_FIELD(m_Image);
    REDER_FIELD(achievedDescription);
    REDER_FIELD(unachievedDescription);
    REDER_FIELD(isHidden);
    REDER_FIELD(maximumPoints);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::GameCenter::GcAchievementData, "RederEngine.SocialPlatforms.GameCenter", "GcAchievementData")
    REDER_FIELD(identifier);
    REDER_FIELD(percentComplete);
    REDER_FIELD(isCompleted);
    REDER_FIELD(isHidden);
    REDER_FIELD(lastReportedDate);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SocialPlatforms::GameCenter::GcScoreData, "RederEngine.SocialPlatforms.GameCenter", "GcScoreData")
    REDER_FIELD(leaderboardIdentifier);
    REDER_FIELD(valueLow);
    REDER_FIELD(valueHigh);
    REDER_FIELD(date);
    REDER_FIELD(formattedValue);
    REDER_FIELD(playerID);
    REDER_FIELD(rank);
REDER_VALUE_TYPE_END()
