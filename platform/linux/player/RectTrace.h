// The rectangles of named UI objects as the screen shows them, for tests that check a layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// For each name, every active game object of that name whose RectTransform lies under a
// screen-space overlay canvas: "rect FRAME NAME X Y W H", the box of its four corners in pixels
// from the screen's top left corner.
void PrintTracedRects(const std::vector<std::string>& names, uint64_t frame, float screenHeight);
