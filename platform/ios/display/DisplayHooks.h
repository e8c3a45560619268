// What the engine asks the host about its displays, answered from the display manager and the
// engine's display records: the player's display count and the canvases' display sizes.
#pragma once

struct PlayerHostHooks;

// Fills the display count of the player's hooks (the caller sets them), the canvases' display
// size hook and the screen manager's display-record query.
void InstallDisplayHooks(PlayerHostHooks& hooks);
