// What the engine asks the host about its displays, answered from the display manager and the
// engine's display records: the player's display count and the canvases' display sizes.
#pragma once

struct PlayerHostHooks;

// Fills the display count of the player's hooks (the caller sets them) and the canvases' display
// size hook.
void InstallDisplayHooks(PlayerHostHooks& hooks);
