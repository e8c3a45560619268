// Pixel-space drawing over a whole display.
#pragma once

// Viewport (0, 0, width, height) of the display and a pixel projection over it with an identity
// view: the main display (0) as the screen manager sizes it, the others by their display
// records. Nothing without a device, a screen manager or a display of some size.
void SetupDisplayPixelProjection(int display);
