#include "engine/player/PlayerPause.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/player/BuildSettings.h"

namespace
{
int32_t s_PauseState = kPlayerRunning;
}

void SetPlayerPause(int32_t state, bool notify)
{
    if (state == s_PauseState || FindBuildSettings() == nullptr)
        return;
    s_PauseState = state;
    if (notify)
        GetGlobalCallbacks().playerPauseChanged.InvokeCallbacks(state == kPlayerPaused);
}

int32_t GetPlayerPause()
{
    return s_PauseState;
}

bool IsPlayerPaused()
{
    return s_PauseState == kPlayerPaused;
}
