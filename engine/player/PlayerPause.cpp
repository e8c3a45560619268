#include "engine/player/PlayerPause.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/PlayerScreenHooks.h"

namespace
{
int32_t s_PauseState = kPlayerRunning;

void UpdateCursorForPause(bool paused)
{
    const PlayerScreenHooks& screen = GetPlayerScreenHooks();
    if (paused && screen.setCursorLockMode != nullptr)
        screen.setCursorLockMode(0);
    if (screen.setCursorLockSuspended != nullptr)
        screen.setCursorLockSuspended(!paused, kPlayerCursorSuppressedByPause);
}
} // namespace

void SetPlayerPause(int32_t state, bool notify)
{
    if (state == s_PauseState || FindBuildSettings() == nullptr)
        return;
    const bool paused = state != kPlayerRunning;
    const PlayerModuleHooks& modules = GetPlayerModuleHooks();
    if (modules.setAudioPaused != nullptr)
        modules.setAudioPaused(paused);
    if (modules.setPlayableGraphsPaused != nullptr)
        modules.setPlayableGraphsPaused(paused);
    // The time spent paused does not count as a frame.
    if (TimeManager* time = FindTimeManager())
        time->RequestFixedFirstStep();
    UpdateCursorForPause(paused);
    if (!paused && GetPlayerHostHooks().resetTouchState != nullptr)
        GetPlayerHostHooks().resetTouchState();

    s_PauseState = state;
    if (notify)
        GetGlobalCallbacks().playerPauseChanged.InvokeCallbacks(state == kPlayerPaused);
}

void SetPlayerPauseState(int32_t state)
{
    s_PauseState = state;
}

int32_t GetPlayerPause()
{
    return s_PauseState;
}

bool IsPlayerPaused()
{
    return s_PauseState == kPlayerPaused;
}
