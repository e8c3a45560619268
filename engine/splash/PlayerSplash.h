// The player's start-up splash: the sequence made from the player settings when the first scene is
// about to load, with the services it draws through (the built-in engine logo, the GUI texture
// material), drawn on every active display at the end of each frame until it is over.
#pragma once

class SplashSequence;
class Texture;

// Makes the sequence (replacing one from before) and installs its services and the end-of-frame
// drawing. Never null while the player settings exist; null without them.
SplashSequence* StartPlayerSplash();
// Removes the drawing and the services and deletes the sequence; nothing without one.
void StopPlayerSplash();

// A logo's or background's texture the splash no longer shows. The splash shows what the player
// settings name, which scenes may use as well: a texture of a file is unloaded and loads again
// when next referenced; one made at run time stays with whoever made it.
void ReleaseSplashTexture(Texture* texture);

// What the host asks of the sequence; a player without one counts as a finished, disabled splash.
bool IsPlayerSplashEnabled();
bool IsPlayerSplashFinished();
bool IsPlayerSplashFadingOrDone();
void SetPlayerSplashPaused(bool paused);
// Starts (true) or stops (false) timing the first scene's load while the splash shows; the time
// of each start to its stop adds up.
void SplashScreenSceneLoadTimer(bool start);
double GetSplashScreenSceneLoadSeconds();
