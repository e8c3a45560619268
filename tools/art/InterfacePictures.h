// The UI skin: panel, buttons in three states, toggle, slider, icons, the world map's node, path
// and walker, and the title screen's logo art.
#pragma once
#include "tools/art/ArtFolder.h"

namespace art
{
bool WriteInterface(ArtFolder& folder);
// A world map node: 0 open, 1 locked, 2 done.
Canvas MapNode(int state);
} // namespace art
