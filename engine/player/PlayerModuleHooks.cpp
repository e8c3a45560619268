#include "engine/player/PlayerModuleHooks.h"

namespace
{
constinit PlayerModuleHooks s_Hooks{};
}

PlayerModuleHooks& GetPlayerModuleHooks()
{
    return s_Hooks;
}
