// The grab passes' environment over the engine's own temporary pool, active render texture and
// the current camera's pixel rectangle.
#pragma once

// Installs it as the environment grab passes use (player start-up).
void InstallPooledGrabPassEnvironment();
