#include "engine/social/bindings/GameCenterBindings.h"

#include <iterator>
#include <vector>
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/social/GcAchievements.h"
#include "engine/social/GcLeaderboards.h"
#include "engine/social/GcLocalUser.h"
#include "engine/social/bindings/GameCenterABI.h"

namespace gamecenter_bindings
{
using GameCenter::GcLocalUser;

std::string Text(ManagedStringRef text)
{
    ManagedStringArgument argument(text);
    return argument.Text().c_str();
}

System::String* NewString(const std::string& text)
{
    return System::String::New(text.c_str()).Get();
}

void Authenticate() { GcLocalUser::GetInstance().Authenticate(); }
bool GetAuthenticated() { return GcLocalUser::GetInstance().GetAuthenticated(); }
System::String* UserName() { return NewString(GcLocalUser::GetInstance().GetUserName()); }
System::String* UserID() { return NewString(GcLocalUser::GetInstance().GetUserID()); }
bool GetIsUnderage() { return GcLocalUser::GetInstance().GetIsUnderage(); }
// Through the texture's engine object: a texture a script destroyed answers null, not its dead wrapper.
System::Object* GetUserImage()
{
    ::Object* native = static_cast<::Object*>(GetCachedPtr(GcLocalUser::GetInstance().GetUserImage()));
    return native ? GetOrCreateManagedObject(native) : nullptr;
}
void LoadFriends(System::Object* callback) { GcLocalUser::GetInstance().LoadFriends(callback); }
void LoadUsers(System::ArrayBase* ids, System::Object* callback) { GcLocalUser::GetInstance().LoadUsers(ids, callback); }
void LoadAchievementDescriptions(System::Object* callback) { GameCenter::GcAchievementDescription::LoadAchievementDescriptions(callback); }
void LoadAchievements(System::Object* callback) { GameCenter::GcAchievement::LoadAchievements(callback); }
void ReportProgress(ManagedStringRef id, double progress, System::Object* callback) { GameCenter::GcAchievement::ReportProgress(Text(id), progress, callback); }
void ReportScore(int64_t score, ManagedStringRef board, System::Object* callback) { GameCenter::GcScore::ReportScore(score, Text(board), callback); }
void LoadScores(ManagedStringRef board, System::Object* callback) { GameCenter::GcScore::LoadScores(Text(board), callback); }
void ShowAchievementsUI() { GameCenter::GcAchievementDescription::ShowAchievementsUI(); }
void ShowLeaderboardUI() { GameCenter::GcLeaderboard::ShowLeaderboardUI(nullptr, 2); }
void ResetAllAchievements() { GameCenter::GcAchievement::ResetAllAchievements(); }
void ShowDefaultAchievementBanner(bool value) { GameCenter::GcAchievement::ShowDefaultAchievementBanner(value); }
void ShowSpecificLeaderboardUI(ManagedStringRef board, int32_t timeScope)
{
    const std::string name = Text(board);
    GameCenter::GcLeaderboard::ShowLeaderboardUI(&name, timeScope);
}

intptr_t LeaderboardLoadScores(System::Object* self, ManagedStringRef board, int32_t from, int32_t count, System::ArrayBase* userIDs, int32_t userScope,
                               int32_t timeScope, System::Object* callback)
{
    std::vector<std::string> ids;
    for (int32_t i = 0; userIDs != nullptr && i < userIDs->get_Length(); ++i)
    {
        System::String* id = static_cast<System::String**>(userIDs->Data())[i];
        ids.push_back(id ? id->ToUtf8() : std::string());
    }
    return GameCenter::GcLeaderboard::LoadScores(self, Text(board), from, count, userIDs != nullptr ? &ids : nullptr, userScope, timeScope, callback);
}
bool LeaderboardLoading(intptr_t handle) { return GameCenter::GcLeaderboard::Loading(handle); }
void LeaderboardDispose(intptr_t handle) { GameCenter::GcLeaderboard::Dispose(handle); }
} // namespace gamecenter_bindings

void RegisterGameCenterPlatformInternalCalls()
{
    using namespace gamecenter_bindings;
    RegisterInternalCall<icall::GameCenterPlatform_Authenticate>(&Authenticate);
    RegisterInternalCall<icall::GameCenterPlatform_GetAuthenticated>(&GetAuthenticated);
    RegisterInternalCall<icall::GameCenterPlatform_Internal_UserName>(&UserName);
    RegisterInternalCall<icall::GameCenterPlatform_Internal_UserID>(&UserID);
    RegisterInternalCall<icall::GameCenterPlatform_GetIsUnderage>(&GetIsUnderage);
    RegisterInternalCall<icall::GameCenterPlatform_GetUserImage>(&GetUserImage);
    RegisterInternalCall<icall::GameCenterPlatform_LoadFriends>(&LoadFriends);
    RegisterInternalCall<icall::GameCenterPlatform_InternalLoadAchievementDescriptions>(&LoadAchievementDescriptions);
    RegisterInternalCall<icall::GameCenterPlatform_InternalLoadAchievements>(&LoadAchievements);
    RegisterInternalCall<icall::GameCenterPlatform_InternalReportProgress>(&ReportProgress);
    RegisterInternalCall<icall::GameCenterPlatform_InternalReportScore>(&ReportScore);
    RegisterInternalCall<icall::GameCenterPlatform_InternalLoadScores>(&LoadScores);
    RegisterInternalCall<icall::GameCenterPlatform_Internal_ShowAchievementsUI>(&ShowAchievementsUI);
    RegisterInternalCall<icall::GameCenterPlatform_Internal_ShowLeaderboardUI>(&ShowLeaderboardUI);
    RegisterInternalCall<icall::GameCenterPlatform_Internal_LoadUsers>(&LoadUsers);
    RegisterInternalCall<icall::GameCenterPlatform_ResetAllAchievements>(&ResetAllAchievements);
    RegisterInternalCall<icall::GameCenterPlatform_ShowDefaultAchievementBanner>(&ShowDefaultAchievementBanner);
    RegisterInternalCall<icall::GameCenterPlatform_ShowSpecificLeaderboardUI>(&ShowSpecificLeaderboardUI);
}

void RegisterGcLeaderboardInternalCalls()
{
    using namespace gamecenter_bindings;
    RegisterInternalCall<icall::GcLeaderboard_GcLeaderboard_LoadScores>(&LeaderboardLoadScores);
    RegisterInternalCall<icall::GcLeaderboard_GcLeaderboard_Loading>(&LeaderboardLoading);
    RegisterInternalCall<icall::GcLeaderboard_GcLeaderboard_Dispose>(&LeaderboardDispose);
}

const InternalCallClassEntry kGameCenterBindingClasses[] = {
    {"RederEngine.SocialPlatforms.GameCenter.GameCenterPlatform", &RegisterGameCenterPlatformInternalCalls},
    {"RederEngine.SocialPlatforms.GameCenter.GcLeaderboard", &RegisterGcLeaderboardInternalCalls},
};
const size_t kGameCenterBindingClassCount = std::size(kGameCenterBindingClasses);
