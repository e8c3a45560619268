// The player's own step callbacks of the default loop. Modules that own other steps store theirs
// into the step table themselves.
#pragma once

// Stores the player's callbacks into their slots of the step table: the last step of the engine's
// start without graphics.
void RegisterPlayerLoopCallbacks();
