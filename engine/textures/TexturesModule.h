// Start-up of the textures subsystem inside the player.
#pragma once

// Texture and Texture2D in the type registry.
void RegisterTexturesClasses();
// The asynchronous upload manager and its frame step, and the quality levels' texture settings.
void RegisterTexturesModule();
