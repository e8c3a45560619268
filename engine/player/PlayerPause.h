// The player's pause state: 0 running, 2 paused. The host pauses the player when the application
// resigns active and resumes it when it becomes active again.
#pragma once
#include <cstdint>

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Does nothing when the state is unchanged or before the build settings are loaded. Otherwise
// audio and playable graphs hear whether the player is paused, the time manager takes its next
// frame as a first step (the pause does not count as frame time), the cursor is released while
// paused, touch input is re-armed on resume, and with notify the playerPauseChanged callbacks
// hear whether the player is now paused.
void SetPlayerPause(int32_t state, bool notify = true);
// Stores the state and nothing else (the quit sequence holds the player paused while it asks).
void SetPlayerPauseState(int32_t state);
int32_t GetPlayerPause();
bool IsPlayerPaused();
