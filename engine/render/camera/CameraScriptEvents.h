// Raises the managed Camera's static render callbacks (pre-cull, pre-render, post-render) with the
// camera's managed object whenever the engine culls or renders a camera.
#pragma once

void InstallCameraScriptEvents();
