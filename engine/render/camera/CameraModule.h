// Connects cameras to what they draw into (render textures and their pool, the device's back
// buffer, the screen, dynamic resolution) and tells the render-texture module about cameras;
// gives screen capture the screen cameras and whole-frame rendering it needs for super-size
// shots. Creates the render manager. Run once at start-up, after the textures module.
#pragma once

void RegisterCameraModule();
