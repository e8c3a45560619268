// A condition found while the player starts that must end the process (data of an incompatible
// build) asks the host to stop in order and exit with a status. The host checks after each
// start-up stage; nothing ends the process from inside a load.
#pragma once
#include <cstdint>

void RequestPlayerExit(int32_t status);
bool IsPlayerExitRequested();
// 0 when no exit was requested.
int32_t GetRequestedPlayerExitStatus();
void ClearPlayerExitRequest();
