// The player's pause state: 0 running, 2 paused. The host pauses the player when the application
// resigns active and resumes it when it becomes active again.
#pragma once
#include <cstdint>

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Does nothing when the state is unchanged or before the build settings are loaded. With notify,
// the playerPauseChanged callbacks hear whether the player is now paused.
void SetPlayerPause(int32_t state, bool notify = true);
int32_t GetPlayerPause();
bool IsPlayerPaused();
