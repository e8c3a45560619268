#include "api/social/GameCenterModule.h"

#include "api/social/GameCenterPlatform.h"
#include "api/social/LocalSocialPlatform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineGameCenterModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::SocialRange);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::SocialTimeScope);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::SocialUserScope);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::SocialUserState);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::AuthenticationCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::UserProfileInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::LocalUserInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::AchievementInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::AchievementDescriptionInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::ScoreInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::LeaderboardInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialPlatformInterface);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialUserProfile);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialLocalUser);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialAchievement);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialAchievementDescription);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialScore);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialLeaderboard);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::LocalSocialPlatform);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::ActiveSocialPlatform);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::SocialFront);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcUserProfileData);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcAchievementData);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::SocialPlatforms::GameCenter::GcScoreData);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::GameCenter::GcLeaderboard);
    REDER_ASSEMBLY_CLASS(RederEngine::SocialPlatforms::GameCenter::GameCenterPlatform);
REDER_ASSEMBLY_END()
