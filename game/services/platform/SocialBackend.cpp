#include "game/services/platform/SocialBackend.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "plugins/native/PluginEntries.h"

REDER_CLASS_BEGIN(SocialBackend, "", "SocialBackend")
    REDER_METHOD(get_Platform);
    REDER_METHOD(add_ViewVisibilityChanged);
    REDER_METHOD(remove_ViewVisibilityChanged);
    REDER_METHOD(ShowLeaderboard);
    REDER_METHOD(CloseView);
    REDER_METHOD(ResetAllAchievements);
    REDER_METHOD(get_HidesSocialButton);
    REDER_METHOD(Poll);
REDER_CLASS_END()
