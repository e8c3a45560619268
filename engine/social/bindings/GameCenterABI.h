// Internal calls of the Game Center module (RederEngine.GameCenterModule.dll) and the four records
// that its native bridge writes straight into managed memory. The first eighteen calls belong to
// GameCenterPlatform, the last three to GcLeaderboard; callbacks travel as plain objects.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::SocialPlatforms::GameCenter
{
// Strings and images are managed references (null when absent).
struct GcUserProfileData
{
    Ref<System::String> alias;
    Ref<System::String> playerID;
    int32_t isFriend;
    int32_t padding;
    Ref<System::Object> image;
};
static_assert(sizeof(GcUserProfileData) == 32);

struct GcAchievementDescriptionData
{
    Ref<System::String> identifier;
    Ref<System::String> title;
    Ref<System::Object> m_Image;
    Ref<System::String> achievedDescription;
    Ref<System::String> unachievedDescription;
    int32_t isHidden;
    int32_t maximumPoints;
};
static_assert(sizeof(GcAchievementDescriptionData) == 48);

struct GcAchievementData
{
    Ref<System::String> identifier;
    double percentComplete;
    int32_t isCompleted;
    int32_t isHidden;
    int32_t lastReportedDate;
    int32_t padding;
};
static_assert(sizeof(GcAchievementData) == 32);

struct GcScoreData
{
    Ref<System::String> leaderboardIdentifier;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    int32_t padding;
    Ref<System::String> formattedValue;
    Ref<System::String> playerID;
    int32_t rank;
    int32_t padding2;
};
static_assert(sizeof(GcScoreData) == 48);
} // namespace RederEngine::SocialPlatforms::GameCenter

namespace icall
{
#define REDER_GAMECENTER_CALL(Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(GameCenterPlatform_##Name, "RederEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #Name, Parameters, __VA_ARGS__)
#define REDER_GCLEADERBOARD_CALL(Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(GcLeaderboard_##Name, "RederEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #Name, Parameters, __VA_ARGS__)

REDER_GAMECENTER_CALL(Authenticate, "()", void());
REDER_GAMECENTER_CALL(GetAuthenticated, "()", bool());
REDER_GAMECENTER_CALL(Internal_UserName, "()", System::String*());
REDER_GAMECENTER_CALL(Internal_UserID, "()", System::String*());
REDER_GAMECENTER_CALL(GetIsUnderage, "()", bool());
REDER_GAMECENTER_CALL(GetUserImage, "()", System::Object*());
REDER_GAMECENTER_CALL(LoadFriends, "(System.Object)", void(System::Object* callback));
REDER_GAMECENTER_CALL(InternalLoadAchievementDescriptions, "(System.Object)", void(System::Object* callback));
REDER_GAMECENTER_CALL(InternalLoadAchievements, "(System.Object)", void(System::Object* callback));
REDER_GAMECENTER_CALL(InternalReportProgress, "(System.String,System.Double,System.Object)",
                      void(ManagedStringRef id, double progress, System::Object* callback));
REDER_GAMECENTER_CALL(InternalReportScore, "(System.Int64,System.String,System.Object)",
                      void(int64_t score, ManagedStringRef leaderboard, System::Object* callback));
REDER_GAMECENTER_CALL(InternalLoadScores, "(System.String,System.Object)", void(ManagedStringRef leaderboard, System::Object* callback));
REDER_GAMECENTER_CALL(Internal_ShowAchievementsUI, "()", void());
REDER_GAMECENTER_CALL(Internal_ShowLeaderboardUI, "()", void());
REDER_GAMECENTER_CALL(Internal_LoadUsers, "(System.String[],System.Object)", void(System::ArrayBase* ids, System::Object* callback));
REDER_GAMECENTER_CALL(ResetAllAchievements, "()", void());
REDER_GAMECENTER_CALL(ShowDefaultAchievementBanner, "(System.Boolean)", void(bool value));
REDER_GAMECENTER_CALL(ShowSpecificLeaderboardUI, "(System.String,System.Int32)", void(ManagedStringRef leaderboard, int32_t timeScope));
REDER_GCLEADERBOARD_CALL(GcLeaderboard_LoadScores,
                         "(System.Object,System.String,System.Int32,System.Int32,System.String[],System.Int32,System.Int32,System.Object)",
                         intptr_t(System::Object* self, ManagedStringRef leaderboard, int32_t from, int32_t count, System::ArrayBase* userIds,
                                  int32_t userScope, int32_t timeScope, System::Object* callback));
REDER_GCLEADERBOARD_CALL(GcLeaderboard_Loading, "(System.IntPtr)", bool(intptr_t handle));
REDER_GCLEADERBOARD_CALL(GcLeaderboard_Dispose, "(System.IntPtr)", void(intptr_t handle));

#undef REDER_GAMECENTER_CALL
#undef REDER_GCLEADERBOARD_CALL
} // namespace icall
