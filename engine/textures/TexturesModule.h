// Start-up of the textures subsystem inside the player.
#pragma once

// The texture kinds in the type registry.
void RegisterTexturesClasses();
// The asynchronous upload manager, the temporary pool and their frame steps, the surface registry,
// the player's screen calls, and the quality levels' texture settings.
void RegisterTexturesModule();
