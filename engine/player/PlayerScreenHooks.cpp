#include "engine/player/PlayerScreenHooks.h"

PlayerScreenHooks& GetPlayerScreenHooks()
{
    static PlayerScreenHooks s_Hooks;
    return s_Hooks;
}
