#include "engine/player/PlayerModuleHooks.h"

namespace
{
constinit PlayerModuleHooks s_ModuleHooks{};
}

PlayerModuleHooks& GetPlayerModuleHooks()
{
    return s_ModuleHooks;
}
